#!/usr/bin/env bash
# Takes the picture of a collector's funnel page (what GET / shows), as docs/analytics/funnel.png
# is: the collector serves the store on a free loopback port, the machine's Chromium (or the one
# $BREAKWALL_CHROMIUM names) opens the page headless and saves its top part.
#
#   tools/funnel-picture.sh STORE OUT.png [HEIGHT]      (STORE as --store takes it: sqlite:FILE, ...)
set -euo pipefail
cd "$(dirname "$0")/.."
STORE=${1:?usage: tools/funnel-picture.sh STORE OUT.png [HEIGHT]}
OUT=${2:?usage: tools/funnel-picture.sh STORE OUT.png [HEIGHT]}
HEIGHT=${3:-1900}
COLLECTOR=${COLLECTOR:-build/release/collector/breakwall-collector}
CHROMIUM=${BREAKWALL_CHROMIUM:-$(command -v chromium || command -v chromium-browser)}

LOG=$(mktemp)
"$COLLECTOR" --store "$STORE" --listen 127.0.0.1:0 >"$LOG" 2>&1 &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true; wait "$SERVER" 2>/dev/null || true; rm -f "$LOG"' EXIT
for _ in $(seq 1 100); do
    grep -q 'listening on' "$LOG" && break
    sleep 0.1
done
ADDRESS=$(grep -o 'listening on [0-9.:]*' "$LOG" | cut -d' ' -f3)
[ -n "$ADDRESS" ] || { cat "$LOG" >&2; exit 1; }
SANDBOX=()
[ "$(id -u)" -eq 0 ] && SANDBOX=(--no-sandbox)
"$CHROMIUM" --headless=new "${SANDBOX[@]}" --disable-gpu --hide-scrollbars --window-size="1040,$HEIGHT" \
    --screenshot="$OUT" "http://$ADDRESS/" >/dev/null 2>&1
echo "funnel-picture: $OUT"
