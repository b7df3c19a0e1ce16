#!/usr/bin/env bash
# Fails, naming each file, when a C++ source or header is not formatted as
# the repository's .clang-format says. Needs no build; run by ./test.sh.
# Usage: tools/check_format.sh [ROOT]   (ROOT defaults to the repository)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    list() { git ls-files -co --exclude-standard -- '*.cpp' '*.h'; }
else
    list() { find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print; }
fi
count=$(list | wc -l)
# Each worker prints the names of its unformatted files, one short line each.
bad=$(list | xargs -r -P "$(nproc)" -n 16 sh -c \
    'for f; do [ -f "$f" ] || continue; clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh | sort)
if [ -n "$bad" ]; then
    echo "Not formatted (run: clang-format -i FILE):" >&2
    printf '  %s\n' $bad >&2
    exit 1
fi
echo "Formatting: $count files clean."
