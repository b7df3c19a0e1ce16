#!/usr/bin/env bash
# Start-up to the first tic of a headless run, timed over whole-program runs.
# The "+quit" console line runs in the first tic, so each run measures
# start-up, the first tic and the orderly shutdown. Prints the median and the
# fastest run in milliseconds.
#
#   bench/startup_bench.sh [build folder] [runs]   (defaults: build/release 20)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-20}
[ -x "$build/velk" ] || { echo "no $build/velk: build it first (see README)" >&2; exit 1; }
velk=$(realpath "$build/velk")
data=$(realpath "$build/data")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
times=()
for ((i = 0; i < runs; i++)); do
    rm -rf "$scratch/home" && mkdir -p "$scratch/home"
    start=$(date +%s%N)
    (cd "$scratch" && HOME="$scratch/home" VELKWADDIR="$data" \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$velk" -noendtxt +quit >/dev/null 2>&1) ||
        { echo "run $i failed" >&2; exit 1; }
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=${sorted[$((runs / 2))]}
printf 'startup to first tic (+quit), %d runs: median %d.%03d ms, fastest %d.%03d ms\n' \
    "$runs" $((median / 1000)) $((median % 1000)) $((sorted[0] / 1000)) $((sorted[0] % 1000))
