#!/usr/bin/env bash
# Configures (once) and builds Breakwall into build/<type>, Release by default.
# BUILD_JOBS sets how many compilers run at once (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
TYPE="${BUILD_TYPE:-Release}"
DIR="build/${TYPE,,}"
if [ ! -f "$DIR/build.ninja" ]; then
  cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE="$TYPE" >/dev/null
fi
cmake --build "$DIR" -- -j"${BUILD_JOBS:-$(nproc)}"
