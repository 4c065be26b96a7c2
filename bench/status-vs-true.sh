#!/usr/bin/env bash
# Whole "status" runs, process start to reply line, against the fake server answering as a healthy
# server, installed as a user's server is (run by the kiv-launchd beside the helper as this
# computer's server job, bench/lib/installed-server.sh), measured side by side in the same
# run with /bin/true and with one curl process asking the same routes with the same headers (the
# peer a user would reach for); the target is a median of at most 1.5 times that of curl.
#
# usage: bench/status-vs-true.sh path/to/kiv-control-helper
#   kiv-launchd must lie beside the helper (both are built into the same bin folder). RUNS sets the
#   number of timed runs of each program (default 300).
set -euo pipefail
helper=${1:?usage: status-vs-true.sh path/to/kiv-control-helper}
runs=${RUNS:-300}
here=$(cd "$(dirname "$0")" && pwd)
fakes=$here/../tests/fakes
source "$here/lib/helper-vs-true.sh"

bench_fake_server

bench_control /__fake/server "{\"token\":\"$installed_server_token\"}"
bench_control /__fake/routes '[
  {"path":"/api/health","json":{"status":"ok","server":"ok","server_version":"6.30.0",
    "claude":"2.0.14 (Claude Code)","codex":"codex-cli 0.46.0",
    "features":{"claude":true,"codex":true,"cursor":true,"claudeSessions":true},
    "whisper_health":{"server":true,"startupState":"ready"},
    "capabilities":{"transcription":{"live":{"effectiveModel":"turbo","ready":true}}}}},
  {"path":"/api/context/status","json":{"available":true,"memory":{"available":true,"total":12},
    "threads":{"available":true,"total":3},"learning":{"available":true,"state":"ready","needs_you":{"count":2}},
    "graph":{"available":true,"state":"ready","entities":120,"relationships":340}}}
]'
ln -s "$fakes/stand-ins/agent" "$home/tools/agent"

export KIV_CONTROL_TEST_HOME=$home HOME=$home KIV_CONTROL_TEST_API_PORT=$port PATH=$home/tools:/usr/bin:/bin
reply=$("$helper" status)
[[ $reply == *'"running":true'* ]] || { echo "$0: status does not see the fake server: $reply" >&2; exit 1; }

# The warm-up runs also leave the Cursor probe cached, as a 12-second poll finds it.
bench_curl_peer "$helper" status
bench_against_peer status - curl 1.5 "curl --config $home/peer.curl" "$helper status"
