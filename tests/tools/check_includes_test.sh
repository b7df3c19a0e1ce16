#!/usr/bin/env bash
# The include check over tiny trees: a clean one passes, a planted wrong-way
# include fails naming its file, line and edge, a listed exception passes.
set -u
tool="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

make_tree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/core" "$work/tree/game" "$work/tree/platform" "$work/tree/tests"
    printf '#include "core/z_zone.h"\n#include "platform/i_system.h"\n' > "$work/tree/core/x.cpp"
    printf '#include "core/x.h"\n#include "platform/i_video.h"\n' > "$work/tree/game/g_game.cpp"
    printf '#include "game/d_main.h"\n' > "$work/tree/platform/i_main.cpp"
    printf '#include "game/g_game.h"\n' > "$work/tree/tests/x_test.cpp"
}

make_tree
out=$(python3 "$tool" "$work/tree" 2>&1) || fail "clean tree refused: $out"

printf '#include "game/g_game.h"\n' >> "$work/tree/core/x.cpp"
printf '#include "render/r_main.h"\n' > "$work/tree/platform/i_video.cpp"
out=$(python3 "$tool" "$work/tree" 2>&1) && fail "wrong-way includes passed"
echo "$out" | grep -qx 'core/x.cpp:3: core -> game/g_game.h' || fail "edge not named: $out"
echo "$out" | grep -qx 'platform/i_video.cpp:1: platform -> render/r_main.h' || fail "edge not named: $out"
echo "$out" | grep -q 'i_main.cpp' && fail "listed exception refused: $out"
echo "$out" | grep -q 'tests/' && fail "tests checked: $out"

out=$(python3 "$tool" "$work/tree" --only core 2>&1) && fail "--only core passed"
echo "$out" | grep -q 'platform/' && fail "--only core checked platform: $out"
python3 "$tool" "$work/tree" --only game >/dev/null 2>&1 || fail "--only game refused"
echo "PASS"
