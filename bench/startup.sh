#!/usr/bin/env bash
# The game's start-up against its floor: `game --headless --frames 1` (launch, first frame, exit)
# beside bench/startup_floor.c (the bare GL context on a 1024 x 768 pbuffer, one quad, a finish),
# whole processes timed with hyperfine. Each round runs one warm-up and one timed run of each,
# the two in turn (the first of them alternating between rounds), so that a change in the
# machine's load falls on both alike. Prints both medians, the median ratio game / floor with the
# range of the rounds' ratios, and the peak resident memory of each (the median of its rounds).
#   bench/startup.sh [rounds]          (default 15 rounds)
# Builds the Release targets it needs into build/release first. GAME=path times another build of
# the game (its data directory beside it) against the same floor; BASELINE=path times a second
# build in the same rounds, the three in turn, and prints the ratio game / baseline too. Runs with
# the null sound driver and documents, library and caches folders of its own, which the warm-up
# run fills.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
rounds=${1:-15}

launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" > /dev/null
cmake --build "$build" -j"$(nproc)" --target game_program gamedata startup_floor > /dev/null

game=${GAME:-$build/game/game}
floor="$build/bench/startup_floor"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/documents" "$work/library" "$work/caches"
export ALSOFT_DRIVERS=null
unset GAME_LOG
folders="--headless --frames 1 --documents $work/documents --library $work/library --caches $work/caches"
game_command="$game $folders"
commands=(floor "$floor" game "$game_command")
[ -z "${BASELINE:-}" ] || commands+=(baseline "$BASELINE $folders")

echo "startup: $rounds rounds on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) before"
count=$((${#commands[@]} / 2))
for ((round = 0; round < rounds; round++)); do
  # Each round starts with the next command and takes the others in turn.
  order=()
  for ((i = 0; i < count; i++)); do
    j=$(((round + i) % count))
    order+=(--command-name "${commands[2 * j]}" "${commands[2 * j + 1]}")
  done
  hyperfine -N --style none --warmup 1 --runs 1 --export-json "$work/round-$round.json" "${order[@]}" \
    > /dev/null 2>&1 ||
    { echo "startup: a run failed; once more with its output:"; hyperfine -N --runs 1 "$floor" "$game_command"; exit 1; }
done
echo "startup: load average $(cut -d' ' -f1-3 /proc/loadavg) after"

# Peak resident memory: a process of each, rounds times, through wait4's maximum resident set.
python3 - "$work" "$rounds" "$floor" "$game_command" "${BASELINE:+$BASELINE $folders}" <<'EOF'
import glob, json, os, statistics, subprocess, sys

work, rounds, floor, game, baseline = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4].split(), sys.argv[5].split()

times = {"floor": [], "game": [], "baseline": []}
ratios = []
baseline_ratios = []
for path in sorted(glob.glob(os.path.join(work, "round-*.json"))):
    round_times = {r["command"]: r["times"][0] for r in json.load(open(path))["results"]}
    for name, seconds in round_times.items():
        times[name].append(seconds)
    ratios.append(round_times["game"] / round_times["floor"])
    if baseline:
        baseline_ratios.append(round_times["game"] / round_times["baseline"])

def peak_kib(command):
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit("startup: %s failed while measuring its memory" % command[0])
    return usage.ru_maxrss

peaks = {"floor": [], "game": []}
for _ in range(rounds):
    peaks["floor"].append(peak_kib([floor]))
    peaks["game"].append(peak_kib(game))

median = {name: statistics.median(values) for name, values in times.items() if values}
peak = {name: statistics.median(values) / 1024 for name, values in peaks.items()}
print("floor: median %.1f ms, peak %.1f MiB" % (median["floor"] * 1000, peak["floor"]))
print("game:  median %.1f ms, peak %.1f MiB" % (median["game"] * 1000, peak["game"]))
print("ratio game / floor: %.2f (of the medians), rounds %.2f .. %.2f, median of the rounds %.2f"
      % (median["game"] / median["floor"], min(ratios), max(ratios), statistics.median(ratios)))
print("memory game - floor: %+.1f MiB" % (peak["game"] - peak["floor"]))
if baseline:
    print("baseline: median %.1f ms; ratio game / baseline: median of the rounds %.3f, rounds %.2f .. %.2f"
          % (statistics.median(times["baseline"]) * 1000, statistics.median(baseline_ratios), min(baseline_ratios),
             max(baseline_ratios)))
EOF
