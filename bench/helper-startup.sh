#!/usr/bin/env bash
# Whole helper runs, process start to reply line, for the frame alone ("missing command"),
# measured side by side with /bin/true in the same run. Process start costs a few milliseconds
# here and the machines are noisy, so the figure that matters is the ratio of the medians.
set -euo pipefail
source "$(dirname "$0")/lib/bench-tools.sh"
helper=${1:?usage: helper-startup.sh path/to/kiv-control-helper}
hyperfine=$(bench_tool hyperfine)
runs=${RUNS:-500}
result=$(mktemp --suffix=.json)
trap 'rm -f "$result"' EXIT

command=("$hyperfine" --shell=none --warmup 50 --runs "$runs" --ignore-failure --export-json "$result"
         /bin/true "$helper")
echo "command: ${command[*]}"
"${command[@]}" >/dev/null

node -e '
  const results = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).results;
  const [base, helper] = results.map((r) => r.median * 1000);
  console.log(`/bin/true median: ${base.toFixed(3)} ms`);
  console.log(`helper median:    ${helper.toFixed(3)} ms`);
  console.log(`ratio:            ${(helper / base).toFixed(2)} (target at most 1.50)`);
' "$result"
