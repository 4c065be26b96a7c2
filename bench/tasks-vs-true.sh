#!/usr/bin/env bash
# Whole "tasks --limit 200" runs, process start to reply line, against the fake server answering 200
# task rows (a fifth of them repeating an earlier id, with missed, failed, done and every column the
# ranking reads), the next task and six recent runs: the token, the listener check, three calls, the
# merge, the ranking and the cut to 50 rows. Measured side by side in the same run with /bin/true
# and with one curl process asking the same routes with the same headers (the peer a user would
# reach for); the target is a median of at most 1.5 times that of curl.
#
# usage: bench/tasks-vs-true.sh path/to/kiv-control-helper
#   RUNS sets the number of timed runs of each program (default 200).
set -euo pipefail
helper=${1:?usage: tasks-vs-true.sh path/to/kiv-control-helper}
runs=${RUNS:-200}
here=$(cd "$(dirname "$0")" && pwd)
fakes=$here/../tests/fakes
source "$here/lib/helper-vs-true.sh"

bench_fake_server

bench_control /__fake/routes "$(node -e '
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
  console.log(JSON.stringify(rules));
')"

export KIV_CONTROL_TEST_HOME=$home HOME=$home KIV_CONTROL_TEST_API_PORT=$port PATH=/usr/bin:/bin
"$helper" tasks --limit 200 | grep -q '"count":50,' ||
  { echo "$0: tasks did not list 50 of the fake server's open tasks" >&2; exit 1; }

echo "server: 200 task rows (40 repeated ids), the next task, 6 runs"
bench_curl_peer "$helper" tasks --limit 200
bench_against_peer tasks - curl 1.5 "curl --config $home/peer.curl" "$helper tasks --limit 200"
