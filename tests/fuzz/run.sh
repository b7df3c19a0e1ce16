#!/usr/bin/env bash
# tests/fuzz/run.sh SECONDS [NAME...]: builds the fuzzing flavour in build/fuzz
# (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# every harness (or the named ones) for SECONDS each, as many at once as the
# machine has free cores. Prints one line a harness: name, executions,
# coverage and the crash, timeout and out-of-memory files found, which are
# kept in build/fuzz/crashes/<name>/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
seconds=${1:?usage: tests/fuzz/run.sh SECONDS [NAME...]}
shift
build=$root/build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DVELK_FUZZ=ON -DVELK_TESTS=OFF -DVELK_BENCH=OFF >/dev/null
# Free cores: the machine's less its current load, at least one.
load=$(awk '{printf "%d", $1 + 0.5}' /proc/loadavg)
free=$(($(nproc) - load))
[ "$free" -lt 1 ] && free=1
cmake --build "$build" -j "$free" >/dev/null

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$build"/fuzz/fuzz_*; do
    names+=("$(basename "$f" | sed 's/^fuzz_//')")
  done
fi

# Longest input a harness mutates to: archives and maps need room, text less.
max_len_of() {
  case "$1" in
  wad | level | texdata) echo 262144 ;;
  snapshot) echo 524288 ;; # a level's whole state
  *) echo 65536 ;;
  esac
}

work=$build/work
mkdir -p "$work"
run_one() {
  local name=$1
  local corpus=$work/$name/corpus crashes=$build/crashes/$name
  rm -rf "$work/$name" "$crashes"
  mkdir -p "$corpus" "$crashes"
  cp -r "$build/fuzz_seeds/$name/." "$corpus/" 2>/dev/null || true
  [ -d "$root/tests/fuzz/repro/$name" ] && cp -r "$root/tests/fuzz/repro/$name/." "$corpus/"
  [ -d "$root/tests/fuzz/seeds/$name" ] && cp -r "$root/tests/fuzz/seeds/$name/." "$corpus/"
  local dict=()
  [ -f "$root/tests/fuzz/dict/$name.dict" ] && dict=(-dict="$root/tests/fuzz/dict/$name.dict")
  (cd "$work/$name" && "$build/fuzz/fuzz_$name" "$corpus" "${dict[@]}" \
    -max_total_time="$seconds" -max_len="$(max_len_of "$name")" -timeout=10 \
    -rss_limit_mb=2048 -detect_leaks=0 -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$crashes/" >"$work/$name/log" 2>&1) || true
}

running=0
for name in "${names[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$free" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

printf '%-16s %12s %8s %8s\n' harness executions cov crashes
for name in "${names[@]}"; do
  log=$work/$name/log
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" 2>/dev/null | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" 2>/dev/null | tail -1 | grep -o '[0-9]*$' || true)
  crashes=$(find "$build/crashes/$name" -maxdepth 1 -type f \
    \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
  printf '%-16s %12s %8s %8s\n' "$name" "${execs:-?}" "${cov:-?}" "$crashes"
done
