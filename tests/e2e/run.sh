#!/bin/sh
# The browser tests: Playwright (playwright-core) against Debian's chromium,
# headless. Installs what they need, builds what is missing or stale, serves
# the app on a free loopback port, runs the tests and stops the server.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

"$root/tools/setup.sh" e2e

build=${BELTSIM_BUILD_DIR:-$root/build/release}
if [ -z "${BELTSIM_BUILD_DIR:-}" ]; then
  "$root/tools/run.sh" --build-only
elif [ ! -f "$root/build/web/app/beltsim.wasm" ]; then
  "$root/tools/build-web.sh"
fi
(cd "$here" && npm ci --no-audit --no-fund)

log=$(mktemp)
"$build/tools/serve/beltsim-serve" --port 0 --app "$root/build/web/app" --library "$build/library" >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$log"' EXIT INT TERM
url=
for _ in $(seq 1 100); do
  url=$(sed -n 's|^beltsim-serve: \(http://127\.0\.0\.1:[0-9]*/\)$|\1|p' "$log" | head -n 1)
  [ -n "$url" ] && break
  kill -0 $server 2>/dev/null || break
  sleep 0.1
done
if [ -z "$url" ]; then
  cat "$log" >&2
  echo "e2e: beltsim-serve did not start" >&2
  exit 1
fi

cd "$here"
BELTSIM_URL=$url BELTSIM_BUILD_DIR=$build timeout 1800 node --test --test-concurrency=1 ./*.test.mjs
