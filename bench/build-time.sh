#!/usr/bin/env bash
# A clean configure-and-build of the test preset, timed. CI may run on a machine with two cores,
# so the figure that counts is the CPU time (user + sys), not the wall time.
# The compiler cache is off unless KIV_BUILD_TIME_CCACHE=1: a clean clone starts with a cold one.
# Afterwards the slowest steps of the build are listed from ninja's log, which is where to look
# when the build grows slow (scripts/build-profile does the same for any build tree).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$source_dir/build"
build_dir=$(mktemp -d "$source_dir/build/build-time.XXXXXX")
trap 'rm -rf "$build_dir"' EXIT

if [[ "${KIV_BUILD_TIME_CCACHE:-0}" != 1 ]]; then export CCACHE_DISABLE=1; fi
jobs=${JOBS:-$(nproc)}
timing=$(mktemp)
TIMEFORMAT='%R %U %S'
{ time {
    cmake -S "$source_dir" -B "$build_dir" --preset test >/dev/null
    cmake --build "$build_dir" -j "$jobs" >/dev/null
  } ; } 2>"$timing"
read -r wall user sys < <(tail -n 1 "$timing")
rm -f "$timing"

echo "clean test build on $jobs jobs ($(nproc) cores)"
echo "wall seconds: $wall"
echo "cpu seconds:  $(echo "$user + $sys" | bc) (user $user, sys $sys)"
"$source_dir/scripts/build-profile" "$build_dir" 15
