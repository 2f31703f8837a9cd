#!/bin/sh
# The long scripted browser session (bench/web/session.mjs). Needs what the
# browser tests need: run tests/e2e/run.sh once first, or set BELTSIM_BUILD_DIR.
#   bench/web/run.sh [--seconds N] [--cpu-throttle N] [--json FILE]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ -d "$root/tests/e2e/node_modules/playwright-core" ] || (cd "$root/tests/e2e" && npm ci --no-audit --no-fund)
exec timeout 3600 node "$here/session.mjs" "$@"
