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
  cmake --build --preset release --target beltsim-fuzz -j "${JOBS:-$(nproc)}"
fi
if [ ! -f "$root/build/web/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$root/build/web" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$root/build/web" --target beltsim-fuzz-node -j "${JOBS:-$(nproc)}"
# Once with every cue lasting 1000 ms, once with the library's own durations
# (fractions of a millisecond, so the clocks' arithmetic is compared too).
for durations in 1000 -1; do
  a=$("$native" --library "$library" --gestures "$gestures" --seed "$seed" --uniform-duration "$durations")
  b=$(node "$root/build/web/node/beltsim-fuzz.js" --library "$library" --gestures "$gestures" --seed "$seed" --uniform-duration "$durations")
  echo "durations $durations: native $(echo "$a" | sed -n 2p), WebAssembly $(echo "$b" | sed -n 2p)"
  if [ "$a" != "$b" ]; then
    echo "determinism: the native and WebAssembly runs differ" >&2
    printf '%s\n--\n%s\n' "$a" "$b" >&2
    exit 1
  fi
done
echo "determinism: native and WebAssembly agree on $gestures gestures (seed $seed)"
