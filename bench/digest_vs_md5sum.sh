#!/usr/bin/env bash
# Digest of a 256 MB file by the archive loader against md5sum on the same
# file. The benchmark times both sides alternately, five times each, in one
# run; this prints the median of each and their ratio. Run from the top of
# the tree after a release build with benchmarks:
#   cmake -S . -B build/release -G Ninja -DVELK_BENCH=ON && cmake --build build/release
set -eu
bench=${1:-build/release/bench/wad_bench}
"$bench" --benchmark_filter=BM_DigestOf256MegabyteFile --benchmark_format=json 2>/dev/null |
  awk -F'[:,]' '
  /"error_occurred": true/ { failed = 1 }
  $1 ~ /"seconds"$/ { ours = $2 + 0 }
  $1 ~ /"md5sum_seconds"$/ { theirs = $2 + 0 }
  $1 ~ /"ratio_to_md5sum"$/ { ratio = $2 + 0; seen = 1 }
  END {
    if (failed || !seen) { print "the benchmark gave no figures" > "/dev/stderr"; exit 1 }
    printf "digest median: %.3f s\nmd5sum median: %.3f s\ndigest time / md5sum time: %.3f\n",
      ours, theirs, ratio
  }'
