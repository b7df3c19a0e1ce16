#!/usr/bin/env bash
# Installs what is missing, builds the release flavour with its base data and
# starts the game on it; arguments are passed on to velk.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELK_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
export VELKWADDIR="$PWD/build/release/data"
exec build/release/velk "$@"
