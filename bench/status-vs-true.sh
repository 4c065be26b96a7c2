#!/usr/bin/env bash
# Whole "status" runs, process start to reply line, against the fake server answering as a healthy
# server and the kiv-launchd service manager beside the helper, measured side by side with
# /bin/true in the same run. The application polls status every 12 seconds, so its cost is paid
# all day; the target is a median of at most 6 times that of /bin/true.
#
# usage: bench/status-vs-true.sh path/to/kiv-control-helper
#   kiv-launchd must lie beside the helper (both are built into the same bin folder). RUNS sets the
#   number of timed runs of each program (default 300).
set -euo pipefail
helper=${1:?usage: status-vs-true.sh path/to/kiv-control-helper}
runs=${RUNS:-300}
here=$(cd "$(dirname "$0")" && pwd)
fakes=$here/../tests/fakes
token=bench-pairing-token-0123456789abcdef

home=$(mktemp -d /tmp/kiv-bench-XXXXXX)
result=$home/hyperfine.json
# The fake server lives as long as its standard input stays open: the descriptor below.
coproc server { exec node "$fakes/fake-server.js" --exit-with-stdin; }
trap 'exec {server[1]}>&-; wait "$server_PID" 2>/dev/null || true; rm -rf "$home"' EXIT
read -r listening port <&"${server[0]}"
[[ $listening == LISTENING ]] || { echo "$0: the fake server did not start" >&2; exit 1; }

# POST to one of the fake server's control routes; node is needed for the fake server anyway.
control() {
    node -e '
      const [port, path, body] = process.argv.slice(1);
      fetch(`http://127.0.0.1:${port}${path}`, { method: "POST", body })
        .then((r) => { if (!r.ok) throw new Error(`${path}: HTTP ${r.status}`); })
        .catch((e) => { console.error(e.message); process.exit(1); });
    ' "$port" "$1" "$2"
}
control /__fake/server "{\"token\":\"$token\"}"
control /__fake/routes '[
  {"path":"/api/health","json":{"status":"ok","server":"ok","server_version":"6.30.0",
    "claude":"2.0.14 (Claude Code)","codex":"codex-cli 0.46.0",
    "features":{"claude":true,"codex":true,"cursor":true,"claudeSessions":true},
    "whisper_health":{"server":true,"startupState":"ready"},
    "capabilities":{"transcription":{"live":{"effectiveModel":"turbo","ready":true}}}}},
  {"path":"/api/context/status","json":{"available":true,"memory":{"available":true,"total":12},
    "threads":{"available":true,"total":3},"learning":{"available":true,"state":"ready","needs_you":{"count":2}},
    "graph":{"available":true,"state":"ready","entities":120,"relationships":340}}}
]'
mkdir -p "$home/.kiv-glasses" "$home/tools"
printf 'KIV_API_TOKEN=%s\n' "$token" >"$home/.kiv-glasses/.env"
chmod 600 "$home/.kiv-glasses/.env"
ln -s "$fakes/stand-ins/agent" "$home/tools/agent"

export KIV_CONTROL_TEST_HOME=$home HOME=$home KIV_CONTROL_TEST_API_PORT=$port PATH=$home/tools:/usr/bin:/bin
"$helper" status | grep -q '"running":true' || { echo "$0: status does not see the fake server" >&2; exit 1; }

# The warm-up runs also leave the Cursor probe cached, as a 12-second poll finds it.
command=(hyperfine --shell=none --warmup 20 --runs "$runs" --export-json "$result" /bin/true "$helper status")
echo "command: ${command[*]}"
"${command[@]}" >/dev/null

node -e '
  const results = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).results;
  const [base, status] = results.map((r) => r.median * 1000);
  console.log(`/bin/true median: ${base.toFixed(3)} ms`);
  console.log(`status median:    ${status.toFixed(3)} ms`);
  console.log(`ratio:            ${(status / base).toFixed(2)} (target at most 6.00)`);
' "$result"
