#!/bin/sh
# Retakes the level report and pictures kept in docs/levels/: the report's table (report.md), the
# chart of the difficulty curve, the chart of one level and the overviews of three levels. Look at
# the pictures before committing.
#
#   tools/levels/update-docs.sh            (from anywhere; BUILD_DIR=build/release by default)
#   CHART=5 OVERVIEWS="1 4 7" tools/levels/update-docs.sh
set -eu

cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build/release}
CHART=${CHART:-29}
OVERVIEWS=${OVERVIEWS:-"2 12 22"}
OUT=docs/levels
BREAKWALL=$BUILD_DIR/app/breakwall
[ -x "$BREAKWALL" ] || { echo "update-docs: build first (scripts/build.sh)" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
status=0
"$BREAKWALL" --report "$WORK" || status=$?
mkdir -p "$OUT"
# Only one chart is kept: the other levels' chart links go.
sed -e "/^!\[Level [0-9]*\](Level_[0-9]*\.png)$/{/(Level_$CHART\.png)/!d}" "$WORK/levels.md" >"$OUT/report.md"
cp "$WORK/Level_$CHART.png" "$OUT/Level_$CHART.png"
cp "$WORK/Curve.png" "$OUT/Curve.png"
for level in $OVERVIEWS; do
    "$BREAKWALL" --level "$level" --overview "$OUT/Overview_$level.png"
done
exit $status
