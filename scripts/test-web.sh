#!/usr/bin/env bash
# Runs the browser build's end-to-end test (tests/e2e/web) in the machine's Chromium, with the
# test's npm packages installed as package-lock.json pins them (without the optional ones, which
# only the benchmarks use). Build the page first (scripts/build-web.sh). Extra arguments go to
# node's test runner.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --omit=optional --no-audit --no-fund --loglevel=error
fi
exec node --test "$@" tests/e2e/web/
