#!/usr/bin/env bash
# Runs every test of beltsim: the native suites (under
# AddressSanitizer+UBSan, and optimised as released), the library generator's own tests, a slice of the
# gesture fuzzer under the sanitizers, the browser tests and the determinism
# check of the WebAssembly build under Node. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh native web e2e

jobs=$(nproc)
# The sanitizer build is a debug build, so a plain debug run would repeat it;
# the release build is what the browser tests and the runner use.
for preset in asan release; do
  echo "== $preset build (at ${SECONDS} s)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests (at ${SECONDS} s)"
  ctest --preset "$preset" -j "$jobs"
done

# About a minute of random gestures with every invariant checked, under the
# sanitizers. BELTSIM_FUZZ_SEED picks another stretch of the same space.
echo "== gesture fuzzer slice (asan, at ${SECONDS} s)"
build/asan/tools/fuzz/beltsim-fuzz --gestures "${BELTSIM_FUZZ_GESTURES:-400000}" --seed "${BELTSIM_FUZZ_SEED:-1224}"
echo "== cue demand slice: every cue started was held decoded (at ${SECONDS} s)"
build/release/tools/fuzz/beltsim-fuzz --demand --gestures "${BELTSIM_DEMAND_GESTURES:-200000}" --seed "${BELTSIM_FUZZ_SEED:-1224}"

if [ -x tests/e2e/run.sh ]; then
  echo "== browser tests (at ${SECONDS} s)"
  tests/e2e/run.sh
fi

echo "== determinism: native and WebAssembly under Node (at ${SECONDS} s)"
tools/fuzz/determinism.sh
echo "== all tests passed in ${SECONDS} s"
