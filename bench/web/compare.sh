#!/bin/sh
# The side-by-side benchmark (bench/web/compare.mjs): beltsim against a
# howler.js page and an HTMLAudioElement page, desktop and phone emulation,
# in one browser run. howler.js comes from npm into a temporary folder that is
# removed afterwards. Needs what the browser tests need (tests/e2e/run.sh
# builds it), or BELTSIM_BUILD_DIR.
#   bench/web/compare.sh [--taps N] [--peer-taps N] [--cpu-throttle N] [--json FILE]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ -d "$root/tests/e2e/node_modules/playwright-core" ] || (cd "$root/tests/e2e" && npm ci --no-audit --no-fund)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
npm install --prefix "$tmp" --no-save --no-audit --no-fund --silent howler@2 >/dev/null
HOWLER_JS="$tmp/node_modules/howler/dist/howler.min.js" \
  timeout 3600 node "$here/compare.mjs" "$@"
