#!/usr/bin/env bash
# Whole "self-test" runs, process start to reply line, each in a fresh test home with only PATH,
# HOME and the test home set, measured side by side with /bin/true in one hyperfine run. There is
# no target: about 3 s of every run are the designed waits of the child-process checks (the drain
# grace of an output held open and the kill of a child that ignores the termination request).
#
# usage: bench/selftest-vs-true.sh path/to/kiv-control-helper
#   RUNS sets the number of timed runs of each program (default 10).
set -euo pipefail
helper=${1:?usage: selftest-vs-true.sh path/to/kiv-control-helper}
helper=$(cd "$(dirname "$helper")" && pwd)/$(basename "$helper")
runs=${RUNS:-10}
home=$(mktemp -d /tmp/kiv-bench-selftest-XXXXXX)
trap 'rm -rf "$home"' EXIT
result=$home/hyperfine.json
fresh=$home/run

selftest="env -i PATH=/usr/bin:/bin HOME=$fresh KIV_CONTROL_TEST_HOME=$fresh $helper self-test"
rm -rf "$fresh" && mkdir "$fresh"
$selftest | grep -q '"ok":true' || { echo "$0: the self-test did not pass in a fresh home" >&2; exit 1; }

command=(hyperfine --runs "$runs" --prepare "rm -rf $fresh && mkdir $fresh" --export-json "$result"
         /bin/true "$selftest")
echo "command: ${command[*]}"
"${command[@]}" >/dev/null
node -e '
  const [base, measured] = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).results.map((r) => r.median * 1000);
  console.log(`/bin/true median: ${base.toFixed(3)} ms`);
  console.log(`self-test median: ${measured.toFixed(3)} ms`);
  console.log(`ratio:            ${(measured / base).toFixed(2)} (no target)`);
' "$result"
