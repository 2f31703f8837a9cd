#!/usr/bin/env bash
# Installs what building, running and testing beltsim needs on Debian, with
# apt-get, skipping packages that are already there. Usage:
#   tools/setup.sh [native] [web] [e2e] [fuzz]   (default: the first three;
#   fuzz is clang with libFuzzer, for the gesture fuzzer's libFuzzer target)
set -euo pipefail

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(native web e2e)

packages=()
for g in "${groups[@]}"; do
  case "$g" in
    native) packages+=(cmake ninja-build g++ make pkg-config python3 nlohmann-json3-dev libgtest-dev libgmock-dev
                       libbenchmark-dev libboost-dev libsndfile1-dev libsamplerate0-dev libzip-dev festival
                       festvox-us-slt-hts flite lame sox ffmpeg libebur128-1) ;;
    web)    packages+=(emscripten esbuild nodejs) ;;
    e2e)    packages+=(chromium nodejs npm) ;;
    fuzz)   packages+=(clang libclang-rt-14-dev) ;;
    *) echo "setup.sh: unknown group $g (native, web, e2e, fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm may come with a node installed another way.
if command -v npm >/dev/null 2>&1; then
  missing=("${missing[@]/npm}")
fi
if command -v node >/dev/null 2>&1; then
  missing=("${missing[@]/nodejs}")
fi
list=()
for p in "${missing[@]}"; do [ -n "$p" ] && list+=("$p"); done
[ ${#list[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "setup.sh: installing ${list[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${list[@]}"
