#!/usr/bin/env bash
# Whole "activity-signals" runs, process start to reply line, against the fake server answering all
# nine routes (the health probe, the token, nine sequential GETs; the context status carries its
# needs-you count, so no script runs), measured side by side in the same run with /bin/true and with
# one curl process asking the same routes with the same headers (the peer a user would reach for);
# the target is a median of at most 1.5 times that of curl.
#
# usage: bench/activity-signals-vs-true.sh path/to/kiv-control-helper
#   RUNS sets the number of timed runs of each program (default 200).
set -euo pipefail
helper=${1:?usage: activity-signals-vs-true.sh path/to/kiv-control-helper}
runs=${RUNS:-200}
here=$(cd "$(dirname "$0")" && pwd)
fakes=$here/../tests/fakes
source "$here/lib/helper-vs-true.sh"

bench_fake_server

# A busy day: 60 messages, 40 meetings, 50 memories and threads, 30 tasks, a few of everything else.
bench_control /__fake/routes "$(node -e '
  const range = (n, f) => Array.from({ length: n }, (_, i) => f(i));
  const day = (i) => `2026-09-${String(1 + (i % 28)).padStart(2, "0")}`;
  const rules = [
    { path: "/api/health", json: { status: "ok" } },
    { path: "/api/sessions/today/all-messages",
      json: { date: "2026-09-04", messages: range(60, (i) => ({ no: i + 1, timestamp: 1788000000000 + i * 60000, text: `turn ${i}` })) } },
    { path: "/api/voice/ext-audio", json: { sessions: range(3, (i) => ({ sessionId: `ext-${i}` })) } },
    { path: "/api/meeting/orphans", json: { strandedCount: 2, stranded: [{}, {}] } },
    { path: "/api/meetings?limit=20", json: { meetings: range(40, (i) => ({ title: `Meeting ${i}`, date: day(i), time: "09:30" })) } },
    { path: "/api/context/status", json: { learning: { needs_you: { count: 4, limit: 20 }, count: 40 }, graph: { state: "ready" } } },
    { path: "/api/memory?limit=50", json: { items: range(50, (i) => ({ id: `mem-${i}`, created_at: `${day(i)}T08:00:00Z` })) } },
    { path: "/api/threads?limit=50", json: { threads: range(50, (i) => ({ id: `thr-${i}`, last_seen: day(i) })) } },
    { path: "/api/agent-sessions/fences", json: { fences: [{ target: "repo" }] } },
    { path: "/api/tasks", json: { tasks: range(30, (i) => ({ id: `t${i}`, due: i % 4 === 0, section: i % 3 ? "active" : "inbox" })) } },
  ];
  console.log(JSON.stringify(rules));
')"

export KIV_CONTROL_TEST_HOME=$home HOME=$home KIV_CONTROL_TEST_API_PORT=$port PATH=/usr/bin:/bin
"$helper" activity-signals | grep -q '"memories":{"needsYou":4,' ||
  { echo "$0: activity-signals did not read the fake server's marks" >&2; exit 1; }

echo "server: nine routes answered, the needs-you count in the context status"
bench_curl_peer "$helper" activity-signals
bench_against_peer activity-signals - curl 1.5 "curl --config $home/peer.curl" "$helper activity-signals"
