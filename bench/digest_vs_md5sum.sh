#!/usr/bin/env bash
# Digest of a 256 MB file by the archive loader against md5sum on the same
# file, as a ratio of times. Run from the top of the tree after a release
# build with benchmarks:
#   cmake -S . -B build/release -G Ninja -DVELK_BENCH=ON && cmake --build build/release
set -eu
bench=${1:-build/release/bench/wad_bench}
"$bench" --benchmark_filter=BM_DigestOf256MegabyteFile --benchmark_counters_tabular=true \
  2>/dev/null | tee /dev/stderr | awk '
  / ratio_to_md5sum / { for (i = 1; i <= NF; i++) if ($i == "ratio_to_md5sum") col = i - NF }
  /^BM_DigestOf256MegabyteFile/ && col { print "digest time / md5sum time: " $(NF + col) }'
