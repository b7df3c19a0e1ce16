#!/usr/bin/env bash
# The formatting check over a tiny tree: formatted files pass, a file that
# clang-format would change fails and is named, and only that one.
set -u
tool="$1"
style="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/tree/core"
cp "$style" "$work/tree/.clang-format"
printf 'int f(int a)\n{\n    return a + 1;\n}\n' > "$work/tree/core/good.cpp"
printf '#pragma once\n\nint f(int a);\n' > "$work/tree/core/good.h"
out=$(bash "$tool" "$work/tree" 2>&1) || fail "formatted tree refused: $out"

printf 'int g( int a ){return a;}\n' > "$work/tree/core/bad.cpp"
out=$(bash "$tool" "$work/tree" 2>&1) && fail "unformatted file passed"
echo "$out" | grep -q 'core/bad.cpp' || fail "file not named: $out"
echo "$out" | grep -q 'good' && fail "formatted file named: $out"
echo PASS
