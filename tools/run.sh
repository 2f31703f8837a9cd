#!/bin/sh
# Builds beltsim (the native tools and the default asset library with the
# release preset, then the web app) and serves it on http://127.0.0.1:8080.
# On a fresh Debian machine it first installs what it needs with apt-get.
#
#   tools/run.sh [--lan] [--port N]   build, then serve (--lan: a phone on the same network can connect)
#   tools/run.sh --build-only         build and stop
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build_only=
for arg in "$@"; do
  [ "$arg" = "--build-only" ] && build_only=1
done

"$root/tools/setup.sh" native web

cmake --preset release
cmake --build --preset release --target beltsim-serve beltsim-trace beltsim-library
"$root/tools/build-web.sh"

[ -n "$build_only" ] && exit 0
# Everything but --build-only goes to beltsim-serve (--lan, --port N, ...).
exec "$root/build/release/tools/serve/beltsim-serve" --app "$root/build/web/app" --library "$root/build/release/library" "$@"
