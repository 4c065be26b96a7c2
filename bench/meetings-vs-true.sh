#!/usr/bin/env bash
# Whole "meetings --limit 200" runs, process start to reply line, against the fake server answering
# 200 meetings (the helper asks for 50, then projects every meeting it gets: the health probe, the
# token, one call, 200 rows), measured side by side with /bin/true in the same run. The speaker
# review inbox peeks at this list periodically; the target is a median of at most 6 times that of
# /bin/true.
#
# usage: bench/meetings-vs-true.sh path/to/kiv-control-helper
#   RUNS sets the number of timed runs of each program (default 200).
set -euo pipefail
helper=${1:?usage: meetings-vs-true.sh path/to/kiv-control-helper}
runs=${RUNS:-200}
here=$(cd "$(dirname "$0")" && pwd)
fakes=$here/../tests/fakes
token=bench-pairing-token-0123456789abcdef

home=$(mktemp -d /tmp/kiv-bench-meetings-XXXXXX)
result=$home/hyperfine.json
# The fake server lives as long as its standard input stays open: the descriptor below.
coproc server { exec node "$fakes/fake-server.js" --exit-with-stdin; }
trap 'exec {server[1]}>&-; wait "$server_PID" 2>/dev/null || true; rm -rf "$home"' EXIT
read -r listening port <&"${server[0]}"
[[ $listening == LISTENING ]] || { echo "$0: the fake server did not start" >&2; exit 1; }

# The rules: a healthy server and 200 meetings of every kind the rows read (captures with voice
# review, imports, merged records with their sources, split pieces, and a few without a session).
node -e '
  const port = process.argv[1];
  const meetings = [];
  for (let n = 0; n < 200; n += 1) {
    const meeting = {
      title: `Weekly planning ${n}`, date: `2026-08-${String(1 + (n % 28)).padStart(2, "0")}`, time: "10:30",
      domain: n % 3 ? "work" : "home", domainAbbr: n % 3 ? "W" : "H", duration: `${10 + (n % 50)} minutes`,
      durationMinutes: 10 + (n % 50), month: "2026-08", filename: `meeting-${n}.md`,
      source: n % 4 ? "G2 Glasses" : "Fireflies", topicCount: n % 7, decisionCount: String(n % 3),
      actionCount: n % 5, attendeeCount: 2 + (n % 6),
      voiceReview: { voices: 3, unattributedVoices: n % 2, namedVoices: 2, humanTouched: n % 5 === 0 },
    };
    if (n % 20 !== 19) meeting.sessionId = `meeting_${1789000 + n}_abc`;
    if (n % 10 === 0) {
      meeting.derivedKind = "merge"; meeting.mutable = false; meeting.actionId = `act_${n}`;
      meeting.g2SessionIds = [`g2_${n}_a`, `g2_${n}_b`];
      meeting.sources = [{ sessionId: `g2_${n}_a`, kind: "g2" }, { recordId: `ff_${n}`, kind: "fireflies" }];
    }
    if (n % 10 === 5) { meeting.derivedKind = "split"; meeting.sourceSessionId = `meeting_${n}`; meeting.pieceIndex = n % 2; }
    meetings.push(meeting);
  }
  const rules = [
    { path: "/api/health", json: { status: "ok" } },
    { path: "/api/meetings", json: { meetings } },
  ];
  fetch(`http://127.0.0.1:${port}/__fake/routes`, { method: "POST", body: JSON.stringify(rules) })
    .then((r) => { if (!r.ok) throw new Error(`/__fake/routes: HTTP ${r.status}`); })
    .catch((e) => { console.error(e.message); process.exit(1); });
' "$port"
mkdir -p "$home/.kiv-glasses"
printf 'KIV_API_TOKEN=%s\n' "$token" >"$home/.kiv-glasses/.env"
chmod 600 "$home/.kiv-glasses/.env"

export KIV_CONTROL_TEST_HOME=$home HOME=$home KIV_CONTROL_TEST_API_PORT=$port PATH=/usr/bin:/bin
"$helper" meetings --limit 200 | grep -q '"count":190,' ||
  { echo "$0: meetings did not project the fake server's 190 reviewable meetings" >&2; exit 1; }

command=(hyperfine --shell=none --warmup 20 --runs "$runs" --export-json "$result"
         /bin/true "$helper meetings --limit 200")
echo "server: 200 meetings, 190 with a session id"
echo "command: ${command[*]}"
"${command[@]}" >/dev/null

node -e '
  const results = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).results;
  const [base, meetings] = results.map((r) => r.median * 1000);
  console.log(`/bin/true median: ${base.toFixed(3)} ms`);
  console.log(`meetings median:  ${meetings.toFixed(3)} ms`);
  console.log(`ratio:            ${(meetings / base).toFixed(2)} (target at most 6.00)`);
' "$result"
