#!/usr/bin/env bash
# The frame, memory and launch figures of the window's renderer: each scene runs in a 720x1280
# window under Xvfb with Mesa's software GL held to one thread, three times in turn, and the
# medians of the three runs are printed, one JSON line per scene: the main thread's CPU per shown
# frame (cpuMsPerFrame), the whole process's with the GL driver's thread (processCpuMsPerFrame),
# the peak resident memory and the time from launch to the first frame shown. The "launch" scene
# is a bare launch (the splash, then the menu at 3000 ms); its launchMs says when each phase of
# the launch ended, in ms after the process started: main entered, video up, window, renderer,
# engine, audio, game started, first frame shown. Each scene's line also gives its CPU per frame
# over the bare window's (processCpuVsBare) and its peak memory above it (residentMbOverBare).
#
# Last, the memory of long play: the bot plays Time Attack headless for PLAY_MS of game time
# (600000 unless FRAME_BUDGET_PLAY_MS says otherwise), three times, and the median of the runs'
# peak resident memory is printed as the "headless-play" line.
#
# Then the headless speed of each mode: the bot plays ten minutes of game time headless
# (`--autoplay --mode M --seed 1 --run-for 600000`), five times, the modes in turn, and the median
# of game seconds per CPU second (user and system) of the whole process (start-up and saves on
# disk included) is printed with its CPU seconds, as one "headless-speed" line per mode.
# FRAME_BUDGET_SPEED_ONLY=1 measures that alone, without Xvfb.
#
# With FRAME_BUDGET_WINDOW_PLAY_MS=N, the memory of long play in the window too: the bot plays
# Time Attack in the window for N ms while the bare window runs as long beside it on the same X
# server and driver, once, both sampled every half second; one "window-play" line gives the
# peak and the steady memory of each and the game's over the bare window's (see window_play).
# Ten minutes (600000) is the figure the game is held to; the two share the CPU, which changes
# their frame rates but not their memory. FRAME_BUDGET_MEMORY_ONLY=1 measures that alone, ten
# minutes unless FRAME_BUDGET_WINDOW_PLAY_MS says otherwise.
#
# Last, when the build has the benchmarks, the pixels a frame covers per scene, in screens
# (BM_PixelsPerFrame: the menu and each mode, every layer drawn and with the still layers
# composed), as one "pixels" line each.
#
#   scripts/frame-budget.sh [BUILD_DIR] [RUN_MS]
#
# Needs Xvfb. Uses display :57 unless FRAME_BUDGET_DISPLAY says otherwise; FRAME_BUDGET_RAW=FILE
# keeps every run's own line.
set -euo pipefail
build=${1:-build}
run_ms=${2:-15000}
display=${FRAME_BUDGET_DISPLAY:-:57}
program="$build/src/grimtrail"
[ -x "$program" ] || program="$build/grimtrail"
[ -x "$program" ] || { echo "no grimtrail in $build" >&2; exit 2; }
work=$(mktemp -d)
bare="$build/bench/bare_window"

headless_speed() {
    for _ in 1 2 3 4 5; do
        for mode in 0 1 2 3; do
            rm -rf "$work/docs"
            mkdir -p "$work/docs"
            cp "$work/migrated-flag.json" "$work/docs/"
            python3 - "$program" "$build/assets" "$work/docs" "$mode" >>"$work/speed.txt" <<'PY'
import resource, subprocess, sys
program, assets, docs, mode = sys.argv[1:]
subprocess.run([program, "--headless", "--autoplay", "--mode", mode, "--seed", "1", "--assets",
                assets, "--documents", docs, "--run-for", "600000"],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
use = resource.getrusage(resource.RUSAGE_CHILDREN)
print(mode, use.ru_utime + use.ru_stime)
PY
        done
    done
    python3 - "$work/speed.txt" <<'PY'
import json, statistics, sys
cpu = {}
for line in open(sys.argv[1]):
    mode, seconds = line.split()
    cpu.setdefault(int(mode), []).append(float(seconds))
for mode, values in sorted(cpu.items()):
    median = statistics.median(values)
    print(json.dumps({"scene": "headless-speed", "mode": mode, "runs": len(values),
                      "cpuSeconds": round(median, 3),
                      "gameSecondsPerCpuSecond": round(600 / median) if median > 0 else None}))
PY
}

# The memory of long play in the window: the bot plays Time Attack in the window for $1 ms while
# the bare window runs as long beside it on the same X server and driver. Both are sampled every
# half second (VmRSS and the kernel's high-water mark VmHWM from /proc), and one "window-play"
# line gives each one's peak, its steady figure (the median of the samples after the first 30 s,
# once the launch is over) and the game's peak and steady memory over the bare window's, with
# the load average at the start and the end (memory hardly depends on load; CPU does).
window_play() {
    [ -x "$bare" ] || { echo "no bare window in $build/bench" >&2; return 0; }
    rm -rf "$work/docs"
    mkdir -p "$work/docs"
    echo '{"firstRun":false,"showedTutorial":true,"isShowGameplayTut":false,"isShowZenModeTut":false,"showedGameContextHelp":{"0":true,"1":true,"2":true,"3":true}}' \
        >"$work/docs/state-data.json"
    cp "$work/migrated-flag.json" "$work/docs/"
    DISPLAY=$display LP_NUM_THREADS=1 SDL_RENDER_DRIVER=opengl SDL_AUDIODRIVER=dummy \
        python3 - "$program" "$bare" "$build/assets" "$work/docs" "$1" <<'PY'
import json, os, statistics, subprocess, sys, time
program, bare, assets, docs, ms = sys.argv[1:]
load_start = os.getloadavg()
out = subprocess.DEVNULL
game = subprocess.Popen([program, "--autoplay", "--mode", "3", "--window", "720x1280", "--seed",
                         "11", "--assets", assets, "--documents", docs, "--run-for", ms],
                        stdout=out, stderr=out)
floor = subprocess.Popen([bare, assets, "720x1280", ms], stdout=out, stderr=out)
start = time.monotonic()
samples = {"game": [], "bare": []}
hwm = {"game": 0, "bare": 0}
def status(pid):
    try:
        fields = dict(line.split(":", 1) for line in open(f"/proc/{pid}/status"))
        return int(fields["VmRSS"].split()[0]), int(fields["VmHWM"].split()[0])
    except (OSError, KeyError, ValueError):
        return None
while game.poll() is None or floor.poll() is None:
    t = time.monotonic() - start
    for name, p in (("game", game), ("bare", floor)):
        if p.poll() is None and (got := status(p.pid)):
            samples[name].append((t, got[0]))
            hwm[name] = max(hwm[name], got[1])
    time.sleep(0.5)
def figures(name):
    rss = [kb for _, kb in samples[name]]
    later = [kb for t, kb in samples[name] if t >= 30] or rss
    if not rss:
        return None, None
    return round(max(hwm[name], max(rss)) / 1024, 2), round(statistics.median(later) / 1024, 2)
g_peak, g_steady = figures("game")
b_peak, b_steady = figures("bare")
print(json.dumps({"scene": "window-play", "playMs": int(ms),
                  "residentMbPeak": g_peak, "residentMbSteady": g_steady,
                  "bareResidentMbPeak": b_peak, "bareResidentMbSteady": b_steady,
                  "overBareMbPeak": round(g_peak - b_peak, 2) if g_peak and b_peak else None,
                  "overBareMbSteady": round(g_steady - b_steady, 2) if g_steady and b_steady else None,
                  "loadAverage": [round(load_start[0], 2), round(os.getloadavg()[0], 2)]}))
PY
}

if [ "${FRAME_BUDGET_SPEED_ONLY:-0}" = 1 ]; then
    trap 'rm -rf "$work"' EXIT
    echo '{"migrated":true}' >"$work/migrated-flag.json"
    headless_speed
    exit 0
fi
Xvfb "$display" -screen 0 1280x1400x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
# What the first launch leaves behind, made once by a launch that ends at once.
mkdir -p "$work/first"
DISPLAY=$display SDL_AUDIODRIVER=dummy "$program" --window 720x1280 --assets "$build/assets" \
    --documents "$work/first" --run-for 0 >/dev/null 2>&1 || true
cp "$work/first/migrated-flag.json" "$work/" 2>/dev/null || echo '{"migrated":true}' >"$work/migrated-flag.json"
if [ "${FRAME_BUDGET_MEMORY_ONLY:-0}" = 1 ]; then
    window_play "${FRAME_BUDGET_WINDOW_PLAY_MS:-600000}"
    exit 0
fi

play_ms=${FRAME_BUDGET_PLAY_MS:-600000}
# The bare window (bench/bare/bare-window.cpp: a clear, one full-screen picture and 100 textured
# quads a frame) runs in turn with the game's scenes, so that ratios to it come from one run.
scenes=("bare:" "launch:" "autoplay:--mode 3 --autoplay" "board-demo:--board-demo" "effects:--scene effects" "zombie-strike:--mode 0"
        "bone-collector:--mode 1" "score-panic:--mode 2" "time-attack:--mode 3")
for run in 1 2 3; do
    for entry in "${scenes[@]}"; do
        name=${entry%%:*}
        # shellcheck disable=SC2206
        args=(${entry#*:})
        rm -rf "$work/docs"
        mkdir -p "$work/docs"
        # A returning player who has seen the tutorial and the help of every mode: the board
        # plays, and no first-launch migration is written before the first frame.
        echo '{"firstRun":false,"showedTutorial":true,"isShowGameplayTut":false,"isShowZenModeTut":false,"showedGameContextHelp":{"0":true,"1":true,"2":true,"3":true}}' \
            >"$work/docs/state-data.json"
        cp "$work/migrated-flag.json" "$work/docs/"
        start=$(date +%s%3N)
        if [ "$name" = bare ]; then
            [ -x "$bare" ] || continue
            DISPLAY=$display LP_NUM_THREADS=1 SDL_RENDER_DRIVER=opengl "$bare" "$build/assets" \
                720x1280 "$run_ms" 2>/dev/null |
                grep '"frameStats"' | sed "s/^/$name $start /" >>"$work/runs.txt" || true
            continue
        fi
        DISPLAY=$display LP_NUM_THREADS=1 SDL_RENDER_DRIVER=opengl SDL_AUDIODRIVER=dummy \
            "$program" "${args[@]}" --window 720x1280 --seed 11 --assets "$build/assets" \
            --documents "$work/docs" --run-for "$run_ms" --frame-stats 2>/dev/null |
            grep '"frameStats"' | sed "s/^/$name $start /" >>"$work/runs.txt" || true
    done
done

[ -z "${FRAME_BUDGET_RAW:-}" ] || cp "$work/runs.txt" "$FRAME_BUDGET_RAW"

for run in 1 2 3; do
    rm -rf "$work/docs"
    mkdir -p "$work/docs"
    cp "$work/migrated-flag.json" "$work/docs/"
    # The kernel's record of the run's largest resident size, in KiB.
    python3 - "$program" "$build/assets" "$work/docs" "$play_ms" >>"$work/play.txt" <<'PY'
import resource, subprocess, sys
program, assets, docs, ms = sys.argv[1:]
subprocess.run([program, "--headless", "--mode", "3", "--autoplay", "--seed", "11", "--assets",
                assets, "--documents", docs, "--run-for", ms],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
done
headless_speed
python3 - "$work/runs.txt" "$work/play.txt" "$play_ms" <<'PY'
import json, statistics, sys
runs = {}
for line in open(sys.argv[1]):
    name, start, text = line.split(" ", 2)
    s = json.loads(text)["frameStats"]
    if not s["cpuMsPerFrame"]:
        print(f"{name}: a run showed only {s['frames']} frames, too few to measure",
              file=sys.stderr)
        continue
    runs.setdefault(name, []).append({
        "cpuMsPerFrame": s["cpuMsPerFrame"]["median"],
        "processCpuMsPerFrame": s["processCpuMsPerFrame"]["median"],
        "meanCpuMs": s["cpuMsPerFrame"]["mean"],
        "frames": s["frames"],
        "residentMbPeak": s["residentMb"]["peak"],
        "launchToFirstFrameMs": s["firstFrameEpochMs"] - int(start),
        "rendererToFirstFrameMs": s.get("firstFrameAfterRendererMs"),
        "launchCpuMs": s.get("firstFrameProcessCpuMs"),
        "renderer": s.get("renderer"), "vsync": s.get("vsync"),
        "launchMs": s.get("launchMs") or {}})
for name, rs in runs.items():
    out = {"scene": name, "runs": len(rs), "renderer": rs[0]["renderer"], "vsync": rs[0]["vsync"]}
    for k in ("cpuMsPerFrame", "processCpuMsPerFrame", "meanCpuMs", "frames", "residentMbPeak",
              "launchToFirstFrameMs", "rendererToFirstFrameMs", "launchCpuMs"):
        values = [r[k] for r in rs if r[k] is not None]
        out[k] = round(statistics.median(values), 2) if values else None
    phases = {}
    for r in rs:
        for phase, ms in r["launchMs"].items():
            if ms is not None and ms >= 0:
                phases.setdefault(phase, []).append(ms)
    out["launchMs"] = {p: round(statistics.median(v), 1)
                       for p, v in sorted(phases.items(), key=lambda kv: statistics.median(kv[1]))}
    # Against the bare window of the same runs: the whole process's CPU per frame (the driver's
    # rasteriser included) and the peak memory.
    bare = runs.get("bare")
    if bare and name != "bare":
        cpu = statistics.median(r["processCpuMsPerFrame"] for r in bare)
        mem = statistics.median(r["residentMbPeak"] for r in bare)
        if cpu and out["processCpuMsPerFrame"] is not None:
            out["processCpuVsBare"] = round(out["processCpuMsPerFrame"] / cpu, 2)
        if out["residentMbPeak"] is not None:
            out["residentMbOverBare"] = round(out["residentMbPeak"] - mem, 2)
    print(json.dumps(out))
peaks = [int(line) / 1024 for line in open(sys.argv[2]) if line.strip()]
if peaks:
    print(json.dumps({"scene": "headless-play", "runs": len(peaks), "playMs": int(sys.argv[3]),
                      "residentMbPeak": round(statistics.median(peaks), 2)}))
PY
window_play_ms=${FRAME_BUDGET_WINDOW_PLAY_MS:-0}
if [ "$window_play_ms" -gt 0 ]; then window_play "$window_play_ms"; fi
bench="$build/bench/grimtrail_bench"
if [ -x "$bench" ]; then
    { "$bench" --benchmark_filter=BM_PixelsPerFrame --benchmark_format=json 2>/dev/null || true; } |
        python3 -c '
import json, sys
text = sys.stdin.read()
for b in (json.loads(text)["benchmarks"] if text.strip() else []):
    print(json.dumps({"scene": "pixels", "what": b.get("label"),
                      **{k: round(b[k], 3) for k in ("screens", "clear", "copy", "pictures", "colours")}}))
'
fi
