#!/usr/bin/env bash
# Installs what is missing, checks the include directions and the formatting,
# builds the test flavour (AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
# Every #include between the top folders points the allowed way.
python3 tools/check_includes.py .
# Every source and header is formatted as the repository's .clang-format says.
bash tools/check_format.sh
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELK_SANITIZE=ON -DVELK_BENCH=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 300
