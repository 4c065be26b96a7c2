# Steps shared by the scripts that time whole helper runs beside /bin/true in one run. Source it
# after `set -euo pipefail` with $fakes pointing at tests/fakes; it only defines functions.

source "$(dirname "${BASH_SOURCE[0]}")/installed-server.sh"
source "$(dirname "${BASH_SOURCE[0]}")/bench-tools.sh"
hyperfine=$(bench_tool hyperfine)

# A temporary home for the run in $home, removed on exit.
bench_home() {
    home=$(mktemp -d "/tmp/kiv-bench-$1-XXXXXX")
    trap 'rm -rf "$home"' EXIT
}

# A server installed in the home as a user's is (bench/lib/installed-server.sh): the fake server
# on $port, run by kiv-launchd as this computer's server job, with the pairing token on disk. A
# server that answers but is no job of this computer's is an owner conflict, not a running server.
# The bench's home is the installed one; the exit trap boots its jobs out and removes it.
bench_fake_server() {
    trap installed_server_cleanup EXIT
    installed_server_start_registry
    installed_server_home
    home=$install_home
    installed_server_run install --version 6.29.0 >/dev/null || exit 1
    installed_server_without_recovery
}

# The server a "status" bench asks (bench_fake_server), answering every route the status asks as a
# healthy server does, with Cursor's stand-in on PATH, and the environment of the helper runs
# exported; the bench stops when a status does not see it running.
bench_status_server() {
    bench_fake_server
    bench_script_status_routes
    ln -s "$fakes/stand-ins/agent" "$home/tools/agent"

    export KIV_CONTROL_TEST_HOME=$home HOME=$home KIV_CONTROL_TEST_API_PORT=$port PATH=$home/tools:/usr/bin:/bin
    local reply
    reply=$("$helper" status)
    [[ $reply == *'"running":true'* ]] || { echo "$0: status does not see the fake server: $reply" >&2; exit 1; }
}

# The fake server on $port told the pairing token and every route the status asks, answered as a
# healthy server answers them.
bench_script_status_routes() {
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
}

# POST a body to one of the fake server's control routes ("/__fake/routes", "/__fake/server").
bench_control() {
    node -e '
      const [port, path, body] = process.argv.slice(1);
      fetch(`http://127.0.0.1:${port}${path}`, { method: "POST", body })
        .then((r) => { if (!r.ok) throw new Error(`${path}: HTTP ${r.status}`); })
        .catch((e) => { console.error(e.message); process.exit(1); });
    ' "$port" "$1" "$2"
}

# bench_against_true LABEL TARGET COMMAND: $RUNS timed runs (after 20 warm-ups) of /bin/true and of
# COMMAND, then both medians and their ratio against the target ratio.
bench_against_true() {
    local label=$1 target=$2 measured=$3 result=$home/hyperfine.json
    local command=("$hyperfine" --shell=none --warmup 20 --runs "$runs" --export-json "$result" /bin/true "$measured")
    echo "command: ${command[*]}"
    "${command[@]}" >/dev/null
    bench_print_medians "$result" "$label" "$target"
}

# bench_print_medians RESULT LABEL TARGET: the two medians of a hyperfine result (/bin/true first)
# and their ratio, against TARGET unless it is "-".
bench_print_medians() {
    node -e '
      const [file, label, target] = process.argv.slice(1);
      const [base, measured] = JSON.parse(require("fs").readFileSync(file, "utf8")).results.map((r) => r.median * 1000);
      const width = Math.max(label.length, "/bin/true".length) + " median: ".length;
      const goal = target === "-" ? "" : ` (target at most ${Number(target).toFixed(2)})`;
      console.log(`${"/bin/true median: ".padEnd(width)}${base.toFixed(3)} ms`);
      console.log(`${`${label} median: `.padEnd(width)}${measured.toFixed(3)} ms`);
      console.log(`${"ratio: ".padEnd(width)}${(measured / base).toFixed(2)}${goal}`);
    ' "$1" "$2" "$3"
}

# bench_curl_peer COMMAND: runs COMMAND once against the fake server and writes "$home/peer.curl",
# a curl configuration that asks the same routes, in the same order, with the same methods,
# headers and bodies, in one curl process (which keeps the connection alive between them, as curl
# does for several addresses). The peer a user would reach for instead of the helper; without curl
# installed the bench stops at once and says which package brings it.
bench_curl_peer() {
    local before
    bench_tool curl >/dev/null
    before=$(bench_fake_requests | node -e 'console.log(JSON.parse(require("fs").readFileSync(0, "utf8")).length)')
    "$@" >/dev/null || true
    bench_fake_requests | node -e '
      const [before, port, file] = process.argv.slice(1);
      const asked = JSON.parse(require("fs").readFileSync(0, "utf8")).slice(Number(before));
      if (asked.length === 0) { console.error("the command asked the fake server nothing"); process.exit(1); }
      const quote = (text) => `"${text.replace(/\\/g, "\\\\").replace(/"/g, "\\\"")}"`;
      // curl sets these itself; every other header the helper sent goes along unchanged.
      const own = new Set(["host", "content-length", "connection", "user-agent", "accept"]);
      const blocks = asked.map((request) => {
        const lines = [`url = ${quote(`http://127.0.0.1:${port}${request.path}`)}`, `request = ${request.method}`,
                       "output = \"/dev/null\""];
        for (const [name, value] of request.rawHeaders) {
          if (!own.has(name.toLowerCase())) lines.push(`header = ${quote(`${name}: ${value}`)}`);
        }
        if (request.body.length > 0) lines.push(`data-binary = ${quote(request.body)}`);
        return lines.join("\n");
      });
      require("fs").writeFileSync(file, `silent\n${blocks.join("\nnext\n")}\n`);
      console.log(`peer: one curl process asking ${asked.length} route(s): ${asked.map((r) => `${r.method} ${r.path.split("?")[0]}`).join(", ")}`);
    ' "$before" "$port" "$home/peer.curl"
}

bench_fake_requests() {
    node -e '
      fetch(`http://127.0.0.1:${process.argv[1]}/__fake/requests`).then((r) => r.text())
        .then((text) => process.stdout.write(text)).catch((e) => { console.error(e.message); process.exit(1); });
    ' "$port"
}

# bench_against_peer LABEL TRUE_TARGET PEER_LABEL PEER_TARGET PEER_COMMAND COMMAND: $RUNS timed runs
# (after 20 warm-ups) of /bin/true, of the peer and of COMMAND in one hyperfine run, then the three
# medians and the command's ratio to each, against its targets ("-" for none).
bench_against_peer() {
    local label=$1 true_target=$2 peer_label=$3 peer_target=$4 peer=$5 measured=$6 result=$home/hyperfine.json
    local command=("$hyperfine" --shell=none --warmup 20 --runs "$runs" --export-json "$result" /bin/true "$peer" "$measured")
    echo "command: ${command[*]}"
    "${command[@]}" >/dev/null
    node -e '
      const [file, label, trueTarget, peerLabel, peerTarget] = process.argv.slice(1);
      const [base, peer, measured] = JSON.parse(require("fs").readFileSync(file, "utf8")).results.map((r) => r.median * 1000);
      const rows = [["/bin/true", base], [peerLabel, peer], [label, measured]];
      const width = Math.max(...rows.map(([name]) => `${name} median: `.length), `ratio to ${peerLabel}: `.length,
                             "ratio to /bin/true: ".length);
      for (const [name, value] of rows) console.log(`${`${name} median: `.padEnd(width)}${value.toFixed(3)} ms`);
      const goal = (target) => (target === "-" ? "" : ` (target at most ${Number(target).toFixed(2)})`);
      console.log(`${"ratio to /bin/true: ".padEnd(width)}${(measured / base).toFixed(2)}${goal(trueTarget)}`);
      console.log(`${`ratio to ${peerLabel}: `.padEnd(width)}${(measured / peer).toFixed(2)}${goal(peerTarget)}`);
    ' "$result" "$label" "$true_target" "$peer_label" "$peer_target"
}
