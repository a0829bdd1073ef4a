#!/bin/sh
# Regenerates the pictures in docs/screenshots/: a level at its start, mid-run while shooting, a
# wall bursting, the win, the clash, the lose screen, the pause panel, the developer's panel and
# overlay (--dev), and the tutorial's two hints (its shoot hint at the first zone, and the game
# slowed down with the hold hint), taken in a window on a private Xvfb display with software
# rendering.
#
#   tools/screenshots.sh            (from anywhere; BUILD_DIR=build/pictures by default)
#   CANDIDATES=DIR tools/screenshots.sh   also keeps every candidate and both traces in DIR
#
# Frames under software rendering come at an uneven rate, so each run saves a candidate every few
# frames and the pictures are picked afterwards from the run's trace: frame numbers and game
# times of the start, the result and the clicks. The moment of the first burst comes from
# game_bench, which plays the same level headless with the same bot. Look at the pictures before
# committing them.
set -eu

cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build/pictures}
LEVEL=${LEVEL:-1} # a level without the tutorial
TUTORIAL_LEVEL=${TUTORIAL_LEVEL:-0}
OUT=docs/screenshots

for tool in Xvfb cmake python3; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR" --target breakwall game_bench >/dev/null

WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 150); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
done
[ -s "$WORK/display" ] || { echo "screenshots: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$WORK/display")
export DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1

# Candidate screenshots every STEP frames up to LAST.
candidates() { # folder step last
    mkdir -p "$1"
    for frame in $(seq "$2" "$2" "$3"); do
        printf ' --screenshot %s:%s/%s.png' "$frame" "$1" "$frame"
    done
}

# A burst of the level in game time, as the headless bot plays it: the second one when there are
# two (the first wall stands close to the start), else the first.
# The benchmark lists its largest frames (frame, time, allocations, shots, hits, burst); a burst
# takes two frames, so the bursts are the rows marked "yes" more than half a second apart.
BURST_TIME=$("$BUILD_DIR/bench/game_bench" --level "$LEVEL" 2>/dev/null |
    awk '$NF == "yes" && $2 ~ /^[0-9.]+$/ { print $2 }' | sort -n |
    awk 'NR == 1 || $1 - last > 0.5 { bursts[++n] = $1 } { last = $1 } END { if (n) print (n > 1) ? bursts[2] : bursts[1] }')
case "$BURST_TIME" in
    "" | s) echo "screenshots: no wall bursts in level $LEVEL" >&2; exit 1 ;;
esac

# The bot plays the level to its win screen.
# shellcheck disable=SC2046
"$BUILD_DIR/app/breakwall" --level "$LEVEL" --autoplay --seconds 40 --data-dir "$WORK/data-play" \
    --trace "$WORK/play.jsonl" $(candidates "$WORK/play" 3 1500) >"$WORK/play.log" 2>&1

# One tap after a moment of waiting at the start, then nothing: the character runs into a wall.
cat >"$WORK/tap.jsonl" <<'EOF'
{"t":1.5,"down":true,"x":0.5,"y":0.3}
{"t":1.6,"down":false}
EOF
# shellcheck disable=SC2046
"$BUILD_DIR/app/breakwall" --level "$LEVEL" --input "$WORK/tap.jsonl" --seconds 22 --data-dir "$WORK/data-clash" \
    --trace "$WORK/clash.jsonl" $(candidates "$WORK/clash" 2 800) >"$WORK/clash.log" 2>&1

# A start, then the pause button at the top right a moment later: the panel over the held game.
cat >"$WORK/pause.jsonl" <<'EOF'
{"t":1.0,"down":true,"x":0.5,"y":0.3}
{"t":1.1,"down":false}
{"t":2.0,"down":true,"x":0.9065,"y":0.947}
{"t":2.1,"down":false}
EOF
# shellcheck disable=SC2046
"$BUILD_DIR/app/breakwall" --level "$LEVEL" --input "$WORK/pause.jsonl" --seconds 4 --data-dir "$WORK/data-pause" \
    $(candidates "$WORK/pause" 5 500) >"$WORK/pause.log" 2>&1

# A developer run: a start, four fingers for the overlay, then the DEV button: the panel open over
# the running level with the overlay's figures below it.
cat >"$WORK/developer.jsonl" <<'EOF'
{"t":1.0,"down":true,"x":0.5,"y":0.3}
{"t":1.1,"down":false}
{"t":1.5,"touches":4}
{"t":1.6,"touches":0}
{"t":2.0,"down":true,"x":0.1,"y":0.83}
{"t":2.1,"down":false}
EOF
# shellcheck disable=SC2046
"$BUILD_DIR/app/breakwall" --dev --level "$LEVEL" --input "$WORK/developer.jsonl" --seconds 3.5 \
    --data-dir "$WORK/data-developer" $(candidates "$WORK/developer" 5 500) >"$WORK/developer.log" 2>&1

# The overlay alone while the finger is held: the level runs and shoots, bullets in flight.
cat >"$WORK/overlay.jsonl" <<'EOF'
{"t":1.0,"down":true,"x":0.5,"y":0.3}
{"t":1.3,"touches":4}
{"t":1.4,"touches":1}
EOF
# shellcheck disable=SC2046
"$BUILD_DIR/app/breakwall" --dev --level "$LEVEL" --input "$WORK/overlay.jsonl" --seconds 3.5 \
    --data-dir "$WORK/data-overlay" $(candidates "$WORK/overlay" 5 500) >"$WORK/overlay.log" 2>&1

# The tutorial with the finger held from the start: the shoot hint pops in at the first zone and
# shooting begins at full speed.
cat >"$WORK/held.jsonl" <<'EOF'
{"t":1.0,"down":true,"x":0.5,"y":0.3}
EOF
# shellcheck disable=SC2046
"$BUILD_DIR/app/breakwall" --level "$TUTORIAL_LEVEL" --input "$WORK/held.jsonl" --seconds 7 --data-dir "$WORK/data-held" \
    --trace "$WORK/held-trace.jsonl" $(candidates "$WORK/held" 2 500) >"$WORK/held.log" 2>&1

# The tutorial after a tap: at the first zone the game slows down and waits with the hold hint.
# shellcheck disable=SC2046
"$BUILD_DIR/app/breakwall" --level "$TUTORIAL_LEVEL" --input "$WORK/tap.jsonl" --seconds 9 --data-dir "$WORK/data-slow" \
    --trace "$WORK/slow-trace.jsonl" $(candidates "$WORK/slow" 3 600) >"$WORK/slow.log" 2>&1

if [ -n "${CANDIDATES:-}" ]; then
    mkdir -p "$CANDIDATES"
    cp -rp "$WORK/play" "$WORK/clash" "$WORK/pause" "$WORK/developer" "$WORK/overlay" "$WORK/held" "$WORK/slow" \
        "$WORK/play.jsonl" "$WORK/clash.jsonl" "$WORK/held-trace.jsonl" "$WORK/slow-trace.jsonl" "$CANDIDATES/"
fi

mkdir -p "$OUT"
python3 - "$WORK" "$OUT" "$BURST_TIME" <<'EOF'
import json, os, shutil, sys

work, out, burst_time = sys.argv[1], sys.argv[2], float(sys.argv[3])

def events(name):
    with open(os.path.join(work, name + ".jsonl")) as trace:
        return [json.loads(line) for line in trace if line.strip()]

def first(run, trace, **match):
    for event in trace:
        if all(event.get(k) == v for k, v in match.items()):
            return event
    sys.exit("screenshots: the %s run has no %s" % (run, match))

def candidate_frames(run):
    folder = os.path.join(work, run)
    return sorted(int(f[:-4]) for f in os.listdir(folder) if f.endswith(".png"))

def nearest(run, frame):
    return min(candidate_frames(run), key=lambda f: (abs(f - frame), f))

def written(run, frame):
    return os.stat(os.path.join(work, run, "%d.png" % frame)).st_mtime

def frame_at(run, trace_from, trace_to, time):
    # The window's frames follow the real clock, so the moment a candidate was written tells its
    # game time; the two traced moments fix the scale. Frame rates under software rendering vary
    # too much to count frames instead.
    a, b = nearest(run, trace_from["frame"]), nearest(run, trace_to["frame"])
    wa, wb = written(run, a), written(run, b)
    scale = (trace_to["time"] - trace_from["time"]) / max(wb - wa, 1e-6)
    return min(candidate_frames(run),
               key=lambda f: abs(trace_from["time"] + (written(run, f) - wa) * scale - time))

def take(run, frame, name):
    frame = nearest(run, frame)
    shutil.copyfile(os.path.join(work, run, "%d.png" % frame), os.path.join(out, name))
    print("%-10s %s frame %d" % (name, run, frame))

play, clash = events("play"), events("clash")
start, win = first("play", play, event="click", click="Start"), first("play", play, event="result", result="Win")
next_click = first("play", play, event="click", click="MoveNext")
# Shooting at the wall a moment before it bursts, then its parts in the air (the window run drifts
# from the headless one by up to a second; the parts fly for the wall's removal delay).
take("play", frame_at("play", start, win, burst_time - 1.0), "play.png")
take("play", frame_at("play", start, win, burst_time + 1.0), "burst.png")
# The win pose with the win screen and its confetti in the air (the screen comes 1.4 s after the
# win, the confetti a quarter of a second later).
take("play", frame_at("play", start, next_click, win["time"] + 1.9), "win.png")

tap, lose = first("clash", clash, event="click", click="Start"), first("clash", clash, event="result", result="Lose")
take("clash", max(2, round(tap["frame"] * 0.7)), "start.png")
# The fall against the wall, shortly before the loss removes the level; then the lose screen.
clashed = first("clash", clash, event="state", state="Clashed")
take("clash", frame_at("clash", tap, lose, clashed["time"] + 1.2), "clash.png")
take("clash", frame_at("clash", tap, lose, lose["time"] + 3.0), "lose.png")
# The pause holds the game still: the last frame of the run shows the panel.
take("pause", candidate_frames("pause")[-1], "pause.png")
# The developer's panel and overlay, and the overlay alone, at the end of their runs.
take("developer", candidate_frames("developer")[-1], "developer.png")
take("overlay", candidate_frames("overlay")[-1], "overlay.png")

def later(run, frame, seconds):
    # The candidate written `seconds` of real time after the one nearest `frame`.
    base = nearest(run, frame)
    return min((f for f in candidate_frames(run) if f >= base),
               key=lambda f: abs(written(run, f) - written(run, base) - seconds))

# The shoot hint once it has popped in (0.2 s), before the first wall bursts; the game slowed
# down with the hold hint, its hand pressing.
held = events("held-trace")
take("held", later("held", first("held", held, event="hint", hint="shoot", shown=True)["frame"], 0.4),
     "tutorial-shoot.png")
slow = events("slow-trace")
take("slow", later("slow", first("slow", slow, event="hint", hint="hold", shown=True)["frame"], 0.9),
     "tutorial-hold.png")
EOF
