#!/usr/bin/env bash
# A clean configure-and-build of the test preset, timed, then a run of every test in it, timed on
# its own. CI may run on a machine with two cores, so the figure that counts is the CPU time
# (user + sys), not the wall time. The test run's CPU is that of CTest and the processes it waits
# for; a launchd job's supervisor leaves its parent, so what a job's server burns is not counted.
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
tests_failed=0
{ time ctest --test-dir "$build_dir" -j "$jobs" --timeout 300 --no-tests=error >"$timing.tests" 2>&1 ; } \
  2>"$timing" || tests_failed=1
read -r test_wall test_user test_sys < <(tail -n 1 "$timing")
test_summary=$(grep -E '^[0-9]+% tests passed' "$timing.tests" || echo "no test summary")
rm -f "$timing" "$timing.tests"

echo "clean test build on $jobs jobs ($(nproc) cores)"
echo "wall seconds: $wall"
echo "cpu seconds:  $(echo "$user + $sys" | bc) (user $user, sys $sys)"
echo "test run on $jobs jobs: $test_summary"
echo "test run wall seconds: $test_wall"
echo "test run cpu seconds:  $(echo "$test_user + $test_sys" | bc) (user $test_user, sys $test_sys)"
"$source_dir/scripts/build-profile" "$build_dir" 15
exit "$tests_failed"
