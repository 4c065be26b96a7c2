#!/usr/bin/env bash
# Whole "meetings --limit 200" runs, process start to reply line, against the fake server answering
# 200 meetings (the helper asks for 50, then projects every meeting it gets: the health probe, the
# token, one call, 200 rows), measured side by side in the same run with /bin/true and with one curl
# process asking the same routes with the same headers (the peer a user would reach for); the target
# is a median of at most 1.5 times that of curl.
#
# usage: bench/meetings-vs-true.sh path/to/kiv-control-helper
#   RUNS sets the number of timed runs of each program (default 200).
set -euo pipefail
helper=${1:?usage: meetings-vs-true.sh path/to/kiv-control-helper}
runs=${RUNS:-200}
here=$(cd "$(dirname "$0")" && pwd)
fakes=$here/../tests/fakes
source "$here/lib/helper-vs-true.sh"

bench_fake_server

# The rules: a healthy server and 200 meetings of every kind the rows read (captures with voice
# review, imports, merged records with their sources, split pieces, and a few without a session).
bench_control /__fake/routes "$(node -e '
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
  console.log(JSON.stringify(rules));
')"

export KIV_CONTROL_TEST_HOME=$home HOME=$home KIV_CONTROL_TEST_API_PORT=$port PATH=/usr/bin:/bin
"$helper" meetings --limit 200 | grep -q '"count":190,' ||
  { echo "$0: meetings did not project the fake server's 190 reviewable meetings" >&2; exit 1; }

echo "server: 200 meetings, 190 with a session id"
bench_curl_peer "$helper" meetings --limit 200
bench_against_peer meetings - curl 1.5 "curl --config $home/peer.curl" "$helper meetings --limit 200"
