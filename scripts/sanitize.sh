#!/usr/bin/env bash
# Builds the game, its unit tests and the fuzz targets with clang 14's AddressSanitizer and
# UndefinedBehaviorSanitizer (leak checking on) into build/sanitize (scripts/sanitizer-build.sh,
# the build scripts/fuzz.sh fuzzes in), then runs every unit test program and plays one level of
# each level configuration with the autoplay bot. Any report of the sanitizers fails the run.
# BUILD_JOBS sets how many compilers run at once (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
DIR=build/sanitize
scripts/sanitizer-build.sh

# The unit test programs (the end-to-end ones run the release build; the window needs a display).
mapfile -t programs < <(ninja -C "$DIR" -t targets all |
  sed -n 's#^\(tests/\(engine\|game\|app\)/[^:]*/test_[a-z0-9_]*\): .*#\1#p' | sort -u)
mapfile -t fuzzers < <(ninja -C "$DIR" -t targets all | sed -n 's#^\(tests/fuzz/fuzz_[a-z_]*\): .*#\1#p' | sort -u)
scripts/sanitizer-build.sh app/breakwall "${programs[@]}" "${fuzzers[@]}"

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export BREAKWALL_ROOT="$PWD"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export DIR scratch

# Every run is a job; they run as many at a time as there are cores, each into its own log.
jobs=()
for program in "${programs[@]}"; do
  jobs+=("unit $program")
done
# One level of each configuration, played by the bot until its result (a level takes about half
# a minute of game time; the headless run counts that time, not the wall clock's).
for config in assets/Levels/Configs/Level_*.json; do
  index=$(basename "$config" .json)
  jobs+=("level ${index#Level_}")
done
# Each fuzz target on its seed corpus, once.
for fuzzer in "${fuzzers[@]}"; do
  jobs+=("seeds $fuzzer")
done

run_job() {
  local kind=$1 what=$2
  local name="$kind-${what//\//_}"
  local log="$scratch/$name.txt"
  local ok=true
  case $kind in
  unit) "$DIR/$what" --gtest_brief=1 >"$log" 2>&1 || ok=false ;;
  level)
    if ! "$DIR/app/breakwall" --headless --autoplay --strict --seed 1 --level "$what" --seconds 60 \
      --data-dir "$scratch/data-$what" --trace "$scratch/trace-$what.jsonl" >"$log" 2>&1; then
      ok=false
    elif ! grep -q '"event":"result"' "$scratch/trace-$what.jsonl"; then
      echo "the level ended without a result" >>"$log"
      ok=false
    fi
    ;;
  seeds) "$DIR/$what" -runs=0 "tests/fuzz/seeds/$(basename "$what")" >"$log" 2>&1 || ok=false ;;
  esac
  if $ok; then
    echo "== $kind $what: clean"
  else
    echo "== $kind $what: FAILED"
    cat "$log"
    echo "$kind $what" >"$scratch/$name.failed"
  fi
}
export -f run_job
printf '%s\n' "${jobs[@]}" | xargs -P "$(nproc)" -L1 bash -c 'run_job "$@"' _

failed=()
for marker in "$scratch"/*.failed; do
  [ -e "$marker" ] && failed+=("$(cat "$marker")")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed under the sanitizers:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "Sanitizers: ${#programs[@]} test programs, every level configuration and ${#fuzzers[@]} fuzz targets' seeds ran clean."
