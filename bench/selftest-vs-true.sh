#!/usr/bin/env bash
# Whole "self-test" runs, each in a fresh test home with only PATH, HOME and the test home set,
# beside /bin/true in one hyperfine run. There is no target: about three seconds of every run are
# the designed waits of the child-process checks (the drain grace of an output held open and the
# kill of a child that ignores the termination request); the figure only has to fit CI comfortably.
#
# usage: bench/selftest-vs-true.sh path/to/kiv-control-helper
#   RUNS sets the number of timed runs of each program (default 10).
set -euo pipefail
helper=$(realpath "${1:?usage: selftest-vs-true.sh path/to/kiv-control-helper}")
runs=${RUNS:-10}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/helper-vs-true.sh"

bench_home selftest
fresh=$home/run
# hyperfine reads its commands as shell words, so each path goes in single quotes.
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
# No exported server keys or agent paths of the machine running the benchmark.
selftest="env -i PATH=/usr/bin:/bin HOME=$(quoted "$fresh") KIV_CONTROL_TEST_HOME=$(quoted "$fresh") $(quoted "$helper") self-test"
mkdir "$fresh"
env -i PATH=/usr/bin:/bin HOME="$fresh" KIV_CONTROL_TEST_HOME="$fresh" "$helper" self-test | grep -q '"ok":true' ||
  { echo "$0: the self-test did not pass in a fresh test home" >&2; exit 1; }

result=$home/hyperfine.json
command=("$hyperfine" --shell=none --warmup 1 --runs "$runs" --prepare "bash -c $(quoted "rm -rf -- $(quoted "$fresh") && mkdir -- $(quoted "$fresh")")"
  --export-json "$result" /bin/true "$selftest")
echo "command: ${command[*]}"
"${command[@]}" >/dev/null
bench_print_medians "$result" self-test -
