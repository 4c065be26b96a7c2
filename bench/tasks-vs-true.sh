#!/usr/bin/env bash
# Whole "tasks --limit 200" runs, process start to reply line, against the fake server answering
# 200 task rows (a fifth of them repeating an earlier id, with missed, failed, done and every
# column the ranking reads), the next task and six recent runs: the token, the listener check,
# three calls, the merge, the ranking and the cut to 50 rows. Measured side by side with /bin/true
# in the same run; the Tasks section loads this list whenever it opens, and the target is a median
# of at most 6 times that of /bin/true.
#
# usage: bench/tasks-vs-true.sh path/to/kiv-control-helper
#   RUNS sets the number of timed runs of each program (default 200).
set -euo pipefail
helper=${1:?usage: tasks-vs-true.sh path/to/kiv-control-helper}
runs=${RUNS:-200}
here=$(cd "$(dirname "$0")" && pwd)
fakes=$here/../tests/fakes
token=bench-pairing-token-0123456789abcdef

home=$(mktemp -d /tmp/kiv-bench-tasks-XXXXXX)
result=$home/hyperfine.json
# The fake server lives as long as its standard input stays open: the descriptor below.
coproc server { exec node "$fakes/fake-server.js" --exit-with-stdin; }
trap 'exec {server[1]}>&-; wait "$server_PID" 2>/dev/null || true; rm -rf "$home"' EXIT
read -r listening port <&"${server[0]}"
[[ $listening == LISTENING ]] || { echo "$0: the fake server did not start" >&2; exit 1; }

node -e '
  const port = process.argv[1];
  const columns = ["today", "carried", "running", "scheduled", "backlog", "done"];
  const tasks = [];
  for (let n = 0; n < 200; n += 1) {
    // Every fifth row repeats the id of the row ten before it, as a server listing one task in
    // two collections does.
    const id = n % 5 === 4 && n >= 10 ? `task_${n - 10}` : `task_${n}`;
    const task = {
      id, ref: `T-${n}`, domain: n % 3 ? "personal" : "client-work", title: `Follow up on item ${n}`,
      column: columns[n % columns.length], section: n % 4 ? "today" : "inbox",
      due: n % 2 ? `2026-12-${String(1 + (n % 28)).padStart(2, "0")}` : null,
      missed: n % 7 === 0, failed: n % 11 === 0 ? 1 : false, late: n % 9 === 0, carriedOver: n % 6 === 1,
      runAt: n % 8 === 0 ? "2026-12-18T09:00:00Z" : undefined, notes: "x".repeat(200),
    };
    tasks.push(task);
  }
  const runs = [];
  for (let n = 0; n < 6; n += 1) runs.push({ id: `run_${n}`, taskId: `task_${n}`, status: n % 2 ? "done" : "failed" });
  const rules = [
    { path: "/api/tasks", json: { tasks, gate: { ready: true }, workBadge: { count: 3 } } },
    { path: "/api/tasks/next", json: { task: tasks[3] } },
    { path: "/api/tasks/runs?limit=6", json: { runs } },
  ];
  fetch(`http://127.0.0.1:${port}/__fake/routes`, { method: "POST", body: JSON.stringify(rules) })
    .then((r) => { if (!r.ok) throw new Error(`/__fake/routes: HTTP ${r.status}`); })
    .catch((e) => { console.error(e.message); process.exit(1); });
' "$port"
mkdir -p "$home/.kiv-glasses"
printf 'KIV_API_TOKEN=%s\n' "$token" >"$home/.kiv-glasses/.env"
chmod 600 "$home/.kiv-glasses/.env"

export KIV_CONTROL_TEST_HOME=$home HOME=$home KIV_CONTROL_TEST_API_PORT=$port PATH=/usr/bin:/bin
"$helper" tasks --limit 200 | grep -q '"count":50,' ||
  { echo "$0: tasks did not list 50 of the fake server's open tasks" >&2; exit 1; }

command=(hyperfine --shell=none --warmup 20 --runs "$runs" --export-json "$result"
         /bin/true "$helper tasks --limit 200")
echo "server: 200 task rows (40 repeated ids), the next task, 6 runs"
echo "command: ${command[*]}"
"${command[@]}" >/dev/null

node -e '
  const results = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).results;
  const [base, tasks] = results.map((r) => r.median * 1000);
  console.log(`/bin/true median: ${base.toFixed(3)} ms`);
  console.log(`tasks median:     ${tasks.toFixed(3)} ms`);
  console.log(`ratio:            ${(tasks / base).toFixed(2)} (target at most 6.00)`);
' "$result"
