#!/usr/bin/env bash
# Runs every test of beltsim: the native suites (debug and under
# AddressSanitizer+UBSan), the library generator's own tests, and the browser
# tests. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh native web e2e

jobs=$(nproc)
for preset in debug asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

if [ -x tests/e2e/run.sh ]; then
  echo "== browser tests"
  tests/e2e/run.sh
fi
