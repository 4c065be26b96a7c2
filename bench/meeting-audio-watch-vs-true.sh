#!/usr/bin/env bash
# Whole "meeting-audio-watch" runs, process start to reply line, over a glasses data folder with one
# live capture and a diagnostics log of a little over 2 MiB (so the watch reads its whole 2 MiB
# tail: phone heartbeats of the capture and of other sessions among the server's other events),
# measured side by side in the same run with /bin/true and with `tail -c` reading the same bytes.
# The application runs the watch on every status refresh while the server runs; the target is a
# median of at most 2 times that of the tail.
#
# usage: bench/meeting-audio-watch-vs-true.sh path/to/kiv-control-helper
#   RUNS sets the number of timed runs of each program (default 200).
set -euo pipefail
helper=${1:?usage: meeting-audio-watch-vs-true.sh path/to/kiv-control-helper}
runs=${RUNS:-200}
source "$(cd "$(dirname "$0")" && pwd)/lib/helper-vs-true.sh"

bench_home audio-watch
data=$home/.kiv-glasses/data
mkdir -p "$data/active-sessions"

# The capture fell silent 90 s ago; its phone keeps sending heartbeats, so the verdict weighs every
# channel (it reads "stopped") rather than stopping early at a reaching or forgotten capture.
node -e '
  const fs = require("fs");
  const [data] = process.argv.slice(1);
  const now = Date.now();
  const session = "meeting_1789399930_live";
  fs.writeFileSync(`${data}/active-sessions/${session}.json`, JSON.stringify({
    sessionId: session, lastActivityAt: now - 90000, maxChunkIndex: 515, startTime: now - 3600000,
  }));
  const lines = [];
  let size = 0;
  // Written newest first, then reversed: the newest line was received 5 s ago, one every 50 ms.
  for (let n = 0; size < 2200000; n += 1) {
    const at = now - 5000 - n * 50;
    let line;
    if (n % 4 === 0) {
      line = { event: "heartbeat", sessionId: n % 8 === 0 ? session : `meeting_other_${n % 5}`, server_received: at,
        data: { audioState: "recording_continuous", micEnabled: true, capturePaused: false, phase: "recording",
          pendingCount: 1, visibilityState: "visible", audioBridgeProbe: "alive", audioFrameAgeMs: 120,
          audioGlassesConnected: true, battery: 0.81, network: "wifi" } };
    } else {
      line = { event: n % 3 ? "chunk_upload" : "ws_state", sessionId: session, server_received: at,
        data: { chunkIndex: n, bytes: 32768 + n % 1000, latencyMs: 40 + n % 200, route: "/api/meeting/chunk",
          note: "uploaded from the phone queue without retry" } };
    }
    const text = JSON.stringify(line) + "\n";
    lines.push(text);
    size += text.length;
  }
  fs.writeFileSync(`${data}/client-diagnostics.jsonl`, lines.reverse().join(""));
' "$data"

export KIV_CONTROL_TEST_HOME=$home HOME=$home PATH=/usr/bin:/bin
"$helper" meeting-audio-watch | grep -q '"alerts":1,' ||
  { echo "$0: meeting-audio-watch did not judge the live capture stopped" >&2; exit 1; }

echo "data folder: one live capture, diagnostics log of $(stat -c %s "$data/client-diagnostics.jsonl") bytes"
# The peer: the same 2 MiB tail of the diagnostics log read by `tail -c`, with no parsing.
bench_against_peer meeting-audio-watch - "tail -c" 2 "tail -c 2097152 $data/client-diagnostics.jsonl" \
    "$helper meeting-audio-watch"
