#!/bin/sh
# Builds the web app with Debian's emscripten into build/web (the page lands
# in build/web/app). Usage: tools/build-web.sh [Release|Debug]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
type=${1:-Release}
# Debian's emscripten finds its JS optimiser's modules (acorn) here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
command -v emcmake >/dev/null 2>&1 || { echo "build-web: emscripten is missing (apt-get install emscripten)" >&2; exit 1; }
generator=
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
[ -f "$root/build/web/CMakeCache.txt" ] && generator=
emcmake cmake -S "$root" -B "$root/build/web" $generator -DCMAKE_BUILD_TYPE="$type" >/dev/null
cmake --build "$root/build/web"
echo "build-web: the app is in $root/build/web/app"
