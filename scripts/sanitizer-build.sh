#!/usr/bin/env bash
# Configures (once) and builds the named targets (none: configures only) of the sanitizer build in build/sanitize: clang 14
# with the address and undefined-behaviour checkers (leak checking on when run), and the
# fuzzer's coverage in every library, so that the sanitizer job (scripts/sanitize.sh) and the fuzz
# targets (scripts/fuzz.sh) share one build. Installs clang 14 and its run-time libraries first.
# BUILD_JOBS sets how many compilers run at once (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang-14 libclang-rt-14-dev
DIR=build/sanitize
FLAGS="-O1 -g -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
# A build made before it was clang's (by g++) is made again.
if [ -f "$DIR/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-14' "$DIR/CMakeCache.txt"; then
  rm -rf "$DIR"
fi
if [ ! -f "$DIR/build.ninja" ]; then
  cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build "$DIR" -- -j"${BUILD_JOBS:-$(nproc)}" "$@"
fi
