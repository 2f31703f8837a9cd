#!/bin/sh
# The same fuzzed sessions natively and in WebAssembly under Node, both on the
# headless backend: the trace hashes must agree. Builds the Node driver in
# build/web (configured by tools/build-web.sh) and uses the release build's
# native driver and library. Usage: tools/fuzz/determinism.sh [GESTURES] [SEED]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
gestures=${1:-20000}
seed=${2:-77}
native=$root/build/release/tools/fuzz/beltsim-fuzz
library=$root/build/release/library
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ ! -x "$native" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target beltsim-fuzz
fi
if [ ! -f "$root/build/web/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$root/build/web" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$root/build/web" --target beltsim-fuzz-node
a=$("$native" --library "$library" --gestures "$gestures" --seed "$seed")
b=$(node "$root/build/web/node/beltsim-fuzz.js" --library "$library" --gestures "$gestures" --seed "$seed")
echo "native: $a" | sed -n 2p
echo "wasm:   $b" | sed -n 2p
if [ "$a" != "$b" ]; then
  echo "determinism: the native and WebAssembly runs differ" >&2
  printf '%s\n--\n%s\n' "$a" "$b" >&2
  exit 1
fi
echo "determinism: native and WebAssembly agree on $gestures gestures (seed $seed)"
