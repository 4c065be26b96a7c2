# Steps shared by the scripts that time whole helper runs beside /bin/true in one run. Source it
# after `set -euo pipefail` with $fakes pointing at tests/fakes; it only defines functions.

# A temporary home for the run in $home, removed on exit.
bench_home() {
    home=$(mktemp -d "/tmp/kiv-bench-$1-XXXXXX")
    trap 'rm -rf "$home"' EXIT
}

# The fake server on $port. It lives as long as its standard input stays open, so the exit trap
# closes that descriptor and waits for it before removing the home.
bench_fake_server() {
    coproc server { exec node "$fakes/fake-server.js" --exit-with-stdin; }
    trap 'exec {server[1]}>&-; wait "$server_PID" 2>/dev/null || true; rm -rf "$home"' EXIT
    local listening
    read -r listening port <&"${server[0]}"
    [[ $listening == LISTENING ]] || { echo "$0: the fake server did not start" >&2; exit 1; }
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

# The server's pairing token in the home's ".env", owner-only as the server writes it.
bench_pairing_token() {
    mkdir -p "$home/.kiv-glasses"
    printf 'KIV_API_TOKEN=%s\n' "$1" >"$home/.kiv-glasses/.env"
    chmod 600 "$home/.kiv-glasses/.env"
}

# bench_against_true LABEL TARGET COMMAND: $RUNS timed runs (after 20 warm-ups) of /bin/true and of
# COMMAND, then both medians and their ratio against the target ratio.
bench_against_true() {
    local label=$1 target=$2 measured=$3 result=$home/hyperfine.json
    local command=(hyperfine --shell=none --warmup 20 --runs "$runs" --export-json "$result" /bin/true "$measured")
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
