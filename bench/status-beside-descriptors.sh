#!/usr/bin/env bash
# Whole "status" runs, process start to reply line, against the fake server answering as a healthy
# server, installed as a user's server is (as bench/status-vs-true.sh does), beside other programs
# of this user that hold 30,000 open descriptors between them (bench/lib/hold-descriptors.sh; a
# desktop's browser, editor and their helpers hold thousands), measured in the same run with the
# same status while no such program runs, with one curl process asking the same routes and with
# /bin/true. The status looks for its server's listener among the server job's processes first, so
# the descriptors elsewhere cost it nothing: the target is a median beside them of at most 1.2
# times the median without them.
#
# With "outside-job" the same fake server listens on the port as a program started by hand (a
# server run in a terminal, another program on the port) while no job runs: the status finds its
# listener among this user's processes, the lightest first, so the descriptors cost it nothing
# there either; same target.
#
# usage: bench/status-beside-descriptors.sh path/to/kiv-control-helper [outside-job]
#   kiv-launchd must lie beside the helper. RUNS sets the number of timed runs of each program
#   (default 300); DESCRIPTORS the descriptors held beside (default 30,000, and 1,000 in a smoke
#   run, BENCH_SMOKE).
set -euo pipefail
helper=${1:?usage: status-beside-descriptors.sh path/to/kiv-control-helper [outside-job]}
where=${2:-}
[[ -z $where || $where == outside-job ]] || { echo "$0: unknown listener place: $where" >&2; exit 1; }
runs=${RUNS:-300}
descriptors=${DESCRIPTORS:-30000}
[[ -z ${BENCH_SMOKE:-} ]] || descriptors=${DESCRIPTORS:-1000}
here=$(cd "$(dirname "$0")" && pwd)
fakes=$here/../tests/fakes
source "$here/lib/helper-vs-true.sh"

bench_status_server
holders=$home/descriptor-holders
stop_holders() {
    if [[ -s $holders ]]; then
        while read -r holder; do kill "$holder" 2>/dev/null || true; done <"$holders"
    fi
    [[ -z ${by_hand_PID:-} ]] || kill "$by_hand_PID" 2>/dev/null || true
    installed_server_cleanup
}
trap stop_holders EXIT
listener="the job's server"
if [[ $where == outside-job ]]; then
    # The job taken out, the same server started by hand on its port, scripted as the job's was.
    installed_server_bootout
    coproc by_hand { exec node "$fakes/fake-server.js" --port "$port" --exit-with-stdin; }
    read -r listening _ <&"${by_hand[0]}"
    [[ $listening == LISTENING ]] || { echo "$0: the server started by hand did not listen" >&2; exit 1; }
    bench_script_status_routes
    reply=$("$helper" status)
    [[ $reply == *'"ownerConflict":true'* || $reply == *'"runtimeState":"legacyForeground"'* ]] ||
        { echo "$0: status does not see a listener outside the job: $reply" >&2; exit 1; }
    listener="a listener outside the job"
fi

# The warm-up runs also leave the Cursor probe cached, as a 12-second poll finds it.
bench_curl_peer "$helper" status
result=$home/hyperfine.json
# The holders start before the first run of the last command and hold until the end: every other
# command runs before them.
command=("$hyperfine" --shell=none --warmup 20 --runs "$runs" --export-json "$result"
         --prepare /bin/true --prepare /bin/true --prepare /bin/true
         --prepare "$here/lib/hold-descriptors.sh $holders $descriptors"
         /bin/true "curl --config $home/peer.curl" "$helper status" "$helper status")
echo "command: ${command[*]}"
"${command[@]}" >/dev/null
echo "listener: $listener; held beside: $descriptors descriptors by $(wc -l <"$holders") program(s) of this user"
node -e '
  const [file, count] = process.argv.slice(1);
  const [base, curl, alone, beside] = JSON.parse(require("fs").readFileSync(file, "utf8")).results.map((r) => r.median * 1000);
  const held = `status beside ${Number(count).toLocaleString("en-US")} descriptors`;
  const rows = [["/bin/true", base], ["curl", curl], ["status", alone], [held, beside]];
  // No number in the label of a ratio, where it would end what reads as the label (bench/lib/figures.py).
  const ratios = [["ratio of the status beside them to the status without", beside / alone, 1.2],
                  ["ratio of the status without them to curl", alone / curl],
                  ["ratio of the status beside them to curl", beside / curl]];
  const width = Math.max(...rows.map(([name]) => `${name} median: `.length), ...ratios.map(([name]) => `${name}: `.length));
  for (const [name, value] of rows) console.log(`${`${name} median: `.padEnd(width)}${value.toFixed(3)} ms`);
  for (const [name, value, target] of ratios) {
    const goal = target === undefined ? "" : ` (target at most ${target.toFixed(2)})`;
    console.log(`${`${name}: `.padEnd(width)}${value.toFixed(2)}${goal}`);
  }
' "$result" "$descriptors"
