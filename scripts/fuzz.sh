#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer in the sanitizer build (clang 14, the address
# and undefined-behaviour checkers; scripts/sanitizer-build.sh): content, the persistence
# library's stored files and preferences, the preference store's file, the input timeline and
# recorded plays (tests/fuzz). Each target runs for FUZZ_SECONDS (default 600), FUZZ_PARALLEL at a
# time (default 2), from its seeds (tests/fuzz/seeds/<target>) and what earlier runs found new
# (build/fuzz/corpus/<target>); an input that breaks a target is kept in build/fuzz/findings/.
#
#   scripts/fuzz.sh                       # every target for ten minutes
#   FUZZ_SECONDS=25 scripts/fuzz.sh       # as CI runs it
#   scripts/fuzz.sh fuzz_recording        # one target
#
# Prints each target's executions and findings; fails when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${FUZZ_SECONDS:-600}"
PARALLEL="${FUZZ_PARALLEL:-2}"
DIR=build/sanitize
OUT=build/fuzz
scripts/sanitizer-build.sh
mapfile -t all < <(ninja -C "$DIR" -t targets all | sed -n 's#^tests/fuzz/\(fuzz_[a-z_]*\): .*#\1#p' | sort -u)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
scripts/sanitizer-build.sh "${targets[@]/#/tests/fuzz/}"

# The targets write the files they read; in memory where the machine offers it, so that the
# saves' syncs to the device do not set the pace.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export BREAKWALL_ROOT="$PWD"
export DIR OUT SECONDS_EACH
mkdir -p "$OUT"

# One target: fuzz it, then say how many inputs it ran and whether it broke.
run_target() {
  local target=$1
  local corpus="$OUT/corpus/$target" findings="$OUT/findings/$target" log="$OUT/$target.log"
  mkdir -p "$corpus" "$findings"
  local status=0
  "$DIR/tests/fuzz/$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "tests/fuzz/seeds/$target" >"$log" 2>&1 ||
    status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -ne 0 ]; then
    echo "$target: ${runs:-?} executions, FOUND A FAULT (exit $status; input in $findings, log $log)"
    grep -m1 -E 'ERROR|runtime error|==[0-9]+==|Broken|deadly signal' "$log" || true
    return 1
  fi
  echo "$target: ${runs:-?} executions in ${SECONDS_EACH} s, no finding"
}
export -f run_target

if printf '%s\n' "${targets[@]}" | xargs -P "$PARALLEL" -I{} bash -c 'run_target {}'; then
  echo "fuzz: ${#targets[@]} targets, no finding"
else
  echo "fuzz: a target found a fault" >&2
  exit 1
fi
