#!/usr/bin/env bash
# Builds the game and its unit tests with AddressSanitizer and UndefinedBehaviorSanitizer (leak
# checking on) into build/sanitize, then runs every unit test program and plays one level of each
# level configuration with the autoplay bot. Any report of the sanitizers fails the run.
# BUILD_JOBS sets how many compilers run at once (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
DIR=build/sanitize
FLAGS="-O1 -g -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ ! -f "$DIR/build.ninja" ]; then
  cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi

# The unit test programs (the end-to-end ones run the release build; the window needs a display).
mapfile -t programs < <(ninja -C "$DIR" -t targets all |
  sed -n 's#^\(tests/\(engine\|game\|app\)/[^:]*/test_[a-z0-9_]*\): .*#\1#p' | sort -u)
cmake --build "$DIR" -- -j"${BUILD_JOBS:-$(nproc)}" app/breakwall "${programs[@]}"

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export BREAKWALL_ROOT="$PWD"
failed=()
for program in "${programs[@]}"; do
  echo "== $program"
  if ! "$DIR/$program" --gtest_brief=1; then
    failed+=("$program")
  fi
done

# One level of each configuration, played by the bot until its result (a level takes about half
# a minute of game time; the headless run counts that time, not the wall clock's).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for config in assets/Levels/Configs/Level_*.json; do
  index=$(basename "$config" .json)
  index=${index#Level_}
  echo "== autoplay level $index"
  if ! "$DIR/app/breakwall" --headless --autoplay --strict --seed 1 --level "$index" --seconds 60 \
    --data-dir "$scratch/data-$index" --trace "$scratch/trace-$index.jsonl" >"$scratch/out-$index.txt" 2>&1; then
    cat "$scratch/out-$index.txt"
    failed+=("autoplay level $index")
  elif ! grep -q '"event":"result"' "$scratch/trace-$index.jsonl"; then
    echo "the level ended without a result"
    failed+=("autoplay level $index")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed under the sanitizers:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "Sanitizers: ${#programs[@]} test programs and every level configuration ran clean."
