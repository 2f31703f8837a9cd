#!/bin/sh
# Rebuilds web/unzip.js, the zip reader of the sound packs: fflate's unzipSync
# from npm, bundled and minified with esbuild, with fflate's licence on top.
# The result is committed; the app never loads code from another host.
#   tools/vendor-unzip.sh [FFLATE_VERSION]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
version=${1:-0.8.4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"
npm init -y >/dev/null
npm install --no-audit --no-fund --silent "fflate@$version" esbuild >/dev/null
echo "export { unzipSync } from 'fflate';" > entry.js
./node_modules/.bin/esbuild entry.js --bundle --minify --format=esm --legal-comments=none --outfile=out.js --log-level=warning
{
  printf '/*! fflate %s unzipSync from the npm package fflate, bundled by tools/vendor-unzip.sh.\n' "$(node -p "JSON.parse(require('fs').readFileSync('node_modules/fflate/package.json')).version")"
  sed 's/^/ * /' node_modules/fflate/LICENSE
  printf ' */\n'
  cat out.js
} > "$root/web/unzip.js"
echo "vendor-unzip: web/unzip.js from fflate $(node -p "JSON.parse(require('fs').readFileSync('node_modules/fflate/package.json')).version")"
