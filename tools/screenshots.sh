#!/bin/sh
# Regenerates the pictures in docs/screenshots/: a level at its start, mid-run while shooting, a
# wall bursting, the win, the clash, the lose screen, the pause panel, the developer's panel and
# overlay (--dev), the tutorial's three hints (its shoot hint at the first zone, the game slowed
# down with the hold hint, and its swipe hint before the dark wall), a hit (the wall's flash and the sparks), the muzzle flash and
# a bend with a wall ahead, and a level of each setting (fields, desert, town at dusk), taken in a
# window on a private Xvfb display with software rendering.
#
#   tools/screenshots.sh            (from anywhere; BUILD_DIR=build/pictures by default)
#   CANDIDATES=DIR tools/screenshots.sh   also keeps every candidate and both traces in DIR
#
# Frames under software rendering come at an uneven rate, so each run saves a candidate every few
# frames and the pictures are picked afterwards from the run's trace: frame numbers and game
# times of the start, the result and the clicks. The moments that last only a few frames (a hit,
# a shot) are taken exactly instead: the bot's play is recorded in the window, the frames are
# picked from its trace and recording, and a replay in the window, which repeats every frame,
# saves just those. The moment of a burst comes from a headless play of the same level by the
# same bot. Look at the pictures before committing them.
set -eu

cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build/pictures}
LEVEL=${LEVEL:-1} # a level without the tutorial
TUTORIAL_LEVEL=${TUTORIAL_LEVEL:-0}
HIT_LEVEL=${HIT_LEVEL:-8}     # walls to shoot standing close after bends: hits seen from near
CURVE_LEVEL=${CURVE_LEVEL:-9} # switchbacks
CURVE_AT=${CURVE_AT:-6.3}     # seconds of game time after the start: a wall ahead on a bend
SETTING_LEVELS=${SETTING_LEVELS:-"5 15 22"} # a level of the fields, of the desert, of the town
OUT=docs/screenshots

for tool in Xvfb cmake python3; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR" --target breakwall >/dev/null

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
# two (the first wall stands close to the start), else the first. Each burst buzzes the device,
# which a headless run writes to its trace.
"$BUILD_DIR/app/breakwall" --headless --level "$LEVEL" --autoplay --seconds 40 --data-dir "$WORK/data-bursts" \
    --trace "$WORK/bursts.jsonl" >"$WORK/bursts.log" 2>&1
BURST_TIME=$(python3 - "$WORK/bursts.jsonl" <<'EOF'
import json, sys
with open(sys.argv[1]) as trace:
    events = [json.loads(line) for line in trace if line.strip()]
bursts = [e["time"] for e in events if e.get("event") == "haptic" and e.get("strength") == 0.5]
print(bursts[1] if len(bursts) > 1 else bursts[0] if bursts else "")
EOF
)
[ -n "$BURST_TIME" ] || { echo "screenshots: no wall bursts in level $LEVEL" >&2; exit 1; }

# The bot plays the level to its win screen.
# shellcheck disable=SC2046
"$BUILD_DIR/app/breakwall" --level "$LEVEL" --autoplay --seconds 40 --data-dir "$WORK/data-play" \
    --trace "$WORK/play.jsonl" --record "$WORK/play-frames.jsonl" $(candidates "$WORK/play" 3 2700) \
    >"$WORK/play.log" 2>&1

# One tap after a moment of waiting at the start, then nothing: the character runs into a wall.
cat >"$WORK/tap.jsonl" <<'EOF'
{"t":1.5,"down":true,"x":0.5,"y":0.3}
{"t":1.6,"down":false}
EOF
# shellcheck disable=SC2046
"$BUILD_DIR/app/breakwall" --level "$LEVEL" --input "$WORK/tap.jsonl" --seconds 22 --data-dir "$WORK/data-clash" \
    --trace "$WORK/clash.jsonl" --record "$WORK/clash-frames.jsonl" $(candidates "$WORK/clash" 2 1400) \
    >"$WORK/clash.log" 2>&1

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

# The tutorial held to its end without steering: before the dark wall the game slows down with
# the swipe hint.
# shellcheck disable=SC2046
"$BUILD_DIR/app/breakwall" --level "$TUTORIAL_LEVEL" --input "$WORK/held.jsonl" --seconds 24 --data-dir "$WORK/data-dodge" \
    --trace "$WORK/dodge-trace.jsonl" $(candidates "$WORK/dodge" 3 1800) >"$WORK/dodge.log" 2>&1

# The tutorial after a tap: at the first zone the game slows down and waits with the hold hint.
# shellcheck disable=SC2046
"$BUILD_DIR/app/breakwall" --level "$TUTORIAL_LEVEL" --input "$WORK/tap.jsonl" --seconds 9 --data-dir "$WORK/data-slow" \
    --trace "$WORK/slow-trace.jsonl" $(candidates "$WORK/slow" 3 600) >"$WORK/slow.log" 2>&1

# A level of each setting, played by the bot: a wall ahead a few seconds after the start.
for level in $SETTING_LEVELS; do
    # shellcheck disable=SC2046
    "$BUILD_DIR/app/breakwall" --level "$level" --autoplay --seconds 8 --data-dir "$WORK/data-setting$level" \
        --trace "$WORK/setting$level-trace.jsonl" $(candidates "$WORK/setting$level" 3 500) \
        >"$WORK/setting$level.log" 2>&1
done

# The frame-exact pictures: the bot's plays of the hit and the bend levels, recorded.
"$BUILD_DIR/app/breakwall" --level "$HIT_LEVEL" --autoplay --seconds 8 --data-dir "$WORK/data-hit" \
    --record "$WORK/hit-play.jsonl" --trace "$WORK/hit.jsonl" >"$WORK/hit.log" 2>&1
"$BUILD_DIR/app/breakwall" --level "$CURVE_LEVEL" --autoplay --seconds 12 \
    --data-dir "$WORK/data-curve" --record "$WORK/curve-play.jsonl" --trace "$WORK/curve.jsonl" >"$WORK/curve.log" 2>&1
# Their frames: the last hit before the first burst, two frames on (the sparks have left the
# wall, which still glows); a shot a little after the first ones, at its own frame (its flash
# lasts a few frames); and the frame CURVE_AT seconds after the bend level's start.
python3 - "$WORK" "$CURVE_AT" >"$WORK/exact-frames" <<'EOF'
import json, os, sys
work, curve_at = sys.argv[1], float(sys.argv[2])
def lines(name):
    with open(os.path.join(work, name)) as f:
        return [json.loads(line) for line in f if line.strip()]
hit = lines("hit.jsonl")
burst = next(e["frame"] for e in hit if e.get("event") == "haptic")
last_hit = max(e["frame"] for e in hit if e.get("clip") == "Audio/Hit" and e["frame"] < burst)
shots = [e["frame"] for e in hit if e.get("clip") == "Audio/Shot"]
start = next(e for e in lines("curve.jsonl") if e.get("click") == "Start")
elapsed, curve = 0.0, None
for frame in lines("curve-play.jsonl"):
    if "frame" in frame:
        elapsed += frame["dt"]
        if curve is None and elapsed >= start["time"] + curve_at:
            curve = frame["frame"]
print(last_hit + 2, shots[min(len(shots) - 1, 12)], curve)
EOF
read -r HIT_FRAME SHOT_FRAME CURVE_FRAME <"$WORK/exact-frames"
mkdir -p "$WORK/exact"
"$BUILD_DIR/app/breakwall" --replay "$WORK/hit-play.jsonl" --frames $(((HIT_FRAME > SHOT_FRAME ? HIT_FRAME : SHOT_FRAME) + 1)) --data-dir "$WORK/data-hit-replay" \
    --screenshot "$HIT_FRAME:$WORK/exact/hit.png" --screenshot "$SHOT_FRAME:$WORK/exact/muzzle.png" \
    >"$WORK/hit-replay.log" 2>&1
"$BUILD_DIR/app/breakwall" --replay "$WORK/curve-play.jsonl" --frames $((CURVE_FRAME + 1)) \
    --data-dir "$WORK/data-curve-replay" --screenshot "$CURVE_FRAME:$WORK/exact/curve.png" >"$WORK/curve-replay.log" 2>&1

if [ -n "${CANDIDATES:-}" ]; then
    mkdir -p "$CANDIDATES"
    cp -rp "$WORK/play" "$WORK/clash" "$WORK/pause" "$WORK/developer" "$WORK/overlay" "$WORK/held" "$WORK/slow" \
        "$WORK/play.jsonl" "$WORK/clash.jsonl" "$WORK/held-trace.jsonl" "$WORK/slow-trace.jsonl" "$CANDIDATES/"
fi

mkdir -p "$OUT"
SETTING_LEVELS="$SETTING_LEVELS" python3 - "$WORK" "$OUT" "$BURST_TIME" <<'EOF'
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

def frame_at(run, time):
    # The first frame that reaches `time` of game time, from the run's recording of every frame's
    # time (the runs below play at a time scale of 1); frame rates under software rendering vary
    # too much to count frames instead.
    elapsed = 0.0
    with open(os.path.join(work, run + "-frames.jsonl")) as frames:
        for line in frames:
            frame = json.loads(line)
            if "frame" in frame:
                elapsed += frame["dt"]
                if elapsed >= time:
                    return frame["frame"]
    sys.exit("screenshots: the %s run ended before %.2f s" % (run, time))

def take(run, frame, name):
    frame = nearest(run, frame)
    shutil.copyfile(os.path.join(work, run, "%d.png" % frame), os.path.join(out, name))
    print("%-10s %s frame %d" % (name, run, frame))

play, clash = events("play"), events("clash")
start, win = first("play", play, event="click", click="Start"), first("play", play, event="result", result="Win")
# Shooting at the wall a moment before it bursts, then its parts in the air (the window run drifts
# from the headless one by up to a second; the parts fly for the wall's removal delay).
take("play", frame_at("play", burst_time - 1.0), "play.png")
take("play", frame_at("play", burst_time + 1.0), "burst.png")
# The win pose with the win screen and its confetti in the air (the screen comes 1.4 s after the
# win, the confetti a quarter of a second later).
take("play", frame_at("play", win["time"] + 1.9), "win.png")

tap, lose = first("clash", clash, event="click", click="Start"), first("clash", clash, event="result", result="Lose")
take("clash", max(2, round(tap["frame"] * 0.7)), "start.png")
# The fall against the wall, dimming, shortly before the loss removes the level; then the lose
# screen.
clashed = first("clash", clash, event="state", state="Clashed")
take("clash", frame_at("clash", clashed["time"] + 0.6), "clash.png")
take("clash", frame_at("clash", lose["time"] + 2.0), "lose.png")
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
for level, name in zip(os.environ["SETTING_LEVELS"].split(), ("fields", "desert", "town")):
    trace = events("setting%s-trace" % level)
    take("setting" + level, later("setting" + level, first("setting" + level, trace, event="click",
                                                           click="Start")["frame"], 3.5),
         "setting-%s.png" % name)
dodge = events("dodge-trace")
take("dodge", later("dodge", first("dodge", dodge, event="hint", hint="swipe", shown=True)["frame"], 1.0),
     "tutorial-swipe.png")
EOF
for picture in hit muzzle curve; do
    [ -s "$WORK/exact/$picture.png" ] || { echo "screenshots: the replay took no $picture.png" >&2; exit 1; }
    cp "$WORK/exact/$picture.png" "$OUT/$picture.png"
    echo "$picture.png"
done
