#!/usr/bin/env bash
# Whole "claude-sessions-search" runs without a server (the local keyword search: titles, then the
# 96 KiB heads of the newest 80 transcripts of the last week) over a generated home of 80 Claude
# Code transcripts of 96 KiB each, all from the last week. Measured side by side in the same run with
# /bin/true and with `grep -ril` over the same files; the target is a median of at most 3 times that
# of grep.
#
# usage: bench/session-search-vs-true.sh path/to/kiv-control-helper
#   RUNS sets the number of timed runs of each program (default 30).
set -euo pipefail
helper=${1:?usage: session-search-vs-true.sh path/to/kiv-control-helper}
runs=${RUNS:-30}

home=$(mktemp -d /tmp/kiv-bench-search-XXXXXX)
trap '[[ -n ${KEEP_HOME:-} ]] || rm -rf "$home"' EXIT
source "$(cd "$(dirname "$0")" && pwd)/lib/helper-vs-true.sh"

python3 - "$home" <<'PY'
import json, os, sys, time, uuid

home = sys.argv[1]
now = time.time()
size = 96 * 1024

def stamp(age):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(now - age))

for n in range(80):
    age = 6 * 3600 * n / 4 + 60
    # Numbered in the first eight digits, so that every transcript is a session of its own short id.
    sid = str(uuid.UUID(int=(n + 1) << 96, version=4))
    path = os.path.join(home, ".claude/projects/-Users-x-work-p%d" % (n % 8), sid + ".jsonl")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps({"type": "user", "timestamp": stamp(age + 60), "cwd": "/Users/x/work/p%d" % (n % 8),
                       "message": {"role": "user", "content": "Please look at module %d" % n}}) + "\n"
    turn = 0
    while len(text.encode()) < size:
        turn += 1
        words = "the reconciler of ledger %d keeps café receipts in order, turn %d" % (n, turn)
        text += json.dumps({"type": "assistant", "timestamp": stamp(age),
                            "message": {"id": "m%d-%d" % (n, turn), "content": [{"type": "text", "text": words}]}},
                           ensure_ascii=False) + "\n"
    with open(path, "wb") as f:
        f.write(text.encode()[:size])
    os.utime(path, (now - age, now - age))
PY

# A port nothing listens on: the health probe is refused at once, as with the server stopped.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export KIV_CONTROL_TEST_HOME=$home HOME=$home KIV_CONTROL_TEST_API_PORT=$port TZ=UTC PATH=/usr/bin:/bin

"$helper" claude-sessions-search --query "café receipts" | grep -q '"semanticReason":"no_server_token"' ||
  { echo "$0: claude-sessions-search did not answer locally" >&2; exit 1; }

echo "home: 80 transcripts of $((96 * 1024)) bytes"
# The peer: grep naming the transcripts that hold the query, case folded, over the same files.
bench_against_peer claude-sessions-search - "grep -ril" 3 "grep -ril ledger $home/.claude/projects" \
    "$helper claude-sessions-search --query ledger --limit 20"
