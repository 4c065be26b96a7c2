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

bench_status_server

# The warm-up runs also leave the Cursor probe cached, as a 12-second poll finds it.
bench_curl_peer "$helper" status
bench_against_peer status - curl 1.5 "curl --config $home/peer.curl" "$helper status"
