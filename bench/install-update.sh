#!/usr/bin/env bash
# Whole "install", "update" and "rollback" runs, process start to reply line, as the application runs them:
# real npm stages the server package from the loopback registry (tests/fakes/fake-registry.js),
# kiv-launchd runs each staged server under node, and the successor passes the health gate. Every
# staged server boots as the scriptable fake server, healthy, on a free loopback port. Each timed
# run gets a fresh test home, so both commands do their whole work; npm's cache is shared between
# runs, as it is on a user's Mac after the first install. During the update the server's health
# route is asked every 10 ms: the update's gap is the longest time no server answered it.
#
# usage: bench/install-update.sh path/to/kiv-control-helper
#   kiv-launchd must lie beside the helper (both are built into the same bin folder). RUNS sets the
#   number of timed install-and-update pairs (default 3).
set -euo pipefail
helper=${1:?usage: install-update.sh path/to/kiv-control-helper}
runs=${RUNS:-3}
here=$(cd "$(dirname "$0")" && pwd)
fakes=$here/../tests/fakes
launchd=$(dirname "$helper")/kiv-launchd
token=bench-pairing-token-0123456789abcdef
[[ -x $launchd ]] || { echo "$0: kiv-launchd was not found beside the helper" >&2; exit 1; }

root=$(mktemp -d /tmp/kiv-bench-XXXXXX)
home=

# Takes the jobs of the current home out of kiv-launchd, so that no server outlives its home.
bootout_jobs() {
    [[ -n $home ]] || return 0
    for label in com.kiv.ziradez-ezoduv com.kiv.glasses-control-recovery; do
        HOME=$home "$launchd" bootout "gui/$(id -u)/$label" >/dev/null 2>&1 || true
    done
}

# The registry lives as long as its standard input stays open: the descriptor below.
coproc registry { exec node "$fakes/fake-registry.js" --exit-with-stdin; }
trap 'bootout_jobs; exec {registry[1]}>&-; wait "$registry_PID" 2>/dev/null || true; rm -rf "$root"' EXIT
read -r listening registry_port <&"${registry[0]}"
[[ $listening == LISTENING ]] || { echo "$0: the fake registry did not start" >&2; exit 1; }

free_port() {
    node -e 'const s = require("net").createServer(); s.listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); });'
}

# A test home where every staged server becomes the healthy scriptable fake on `port`, openssl
# fails (no certificate, so the HTTPS port of the machine is never needed) and Claude is the stand-in.
prepare_home() {
    home=$(mktemp -d "$root/home-XXXXXX")
    port=$(free_port)
    mkdir -p "$home/.kiv-glasses" "$home/tools"
    printf 'PORT=%s\nKIV_API_TOKEN=%s\n' "$port" "$token" >"$home/.kiv-glasses/.env"
    chmod 600 "$home/.kiv-glasses/.env"
    cat >"$home/.kiv-glasses/fake-server-boot.json" <<EOF
{"script": "$fakes/fake-server.js",
 "rules": [{"path": "/api/health", "json": {"status": "ok", "server": "ok",
   "features": {"claude": true, "codex": false},
   "whisper_health": {"serverConfigured": true, "server": true, "startupState": "ready"}}}]}
EOF
    printf '#!/bin/sh\nexit 1\n' >"$home/tools/openssl"
    chmod 700 "$home/tools/openssl"
    ln -s "$fakes/stand-ins/claude" "$home/tools/claude"
}

# Runs one helper command in the current home and prints its whole time in seconds; fails with
# the reply when the command does not answer ok.
timed() {
    local started ended reply
    started=$(date +%s.%N)
    reply=$(env -i HOME="$home" KIV_CONTROL_TEST_HOME="$home" KIV_CONTROL_TEST_API_PORT="$port" \
        PATH="$home/tools:/usr/bin:/bin" NPM_CONFIG_REGISTRY="http://127.0.0.1:$registry_port/" \
        NPM_CONFIG_CACHE="$root/npm-cache" "$helper" "$@" 2>/dev/null) || true
    ended=$(date +%s.%N)
    [[ $reply == *'"ok":true}' ]] || { echo "$0: $* failed: $reply" >&2; return 1; }
    awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.3f\n", b - a }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Asks the health route on `port` every 10 ms until its standard input closes, then prints the
# longest stretch in seconds without an answer.
gap_watcher() {
    node -e '
const http = require("http");
let lastAnswer = Date.now(), longest = 0, done = false;
process.stdin.resume();
process.stdin.on("end", () => { done = true; });
(function ask() {
  if (done) { longest = Math.max(longest, Date.now() - lastAnswer); console.log((longest / 1000).toFixed(3)); return; }
  const request = http.get({ host: "127.0.0.1", port: Number(process.argv[1]), path: "/api/health", timeout: 200 }, (response) => {
    response.resume();
    if (response.statusCode === 200) { const now = Date.now(); longest = Math.max(longest, now - lastAnswer); lastAnswer = now; }
    setTimeout(ask, 10);
  });
  request.on("timeout", () => request.destroy());
  request.on("error", () => setTimeout(ask, 10));
})();' "$port"
}

echo "commands: $helper install --version 6.29.0; $helper update (to 6.30.1); $helper rollback, $runs runs, each in a fresh home"
installs=()
updates=()
gaps=()
rollbacks=()
for run in $(seq 1 "$runs"); do
    prepare_home
    installed=$(timed install --version 6.29.0)
    # The recovery job would reconcile every minute; the bench takes it out so it never meets the update.
    HOME=$home "$launchd" bootout "gui/$(id -u)/com.kiv.glasses-control-recovery" >/dev/null 2>&1 || true
    gap_file=$root/gap-$run
    exec {watcher}> >(gap_watcher >"$gap_file")
    watcher_pid=$!
    # The update's processes, the server among them, never hold the watcher's input open.
    updated=$(timed update {watcher}>&-)
    exec {watcher}>&-
    wait "$watcher_pid" 2>/dev/null || true
    rolled_back=$(timed rollback)
    installs+=("$installed")
    updates+=("$updated")
    gaps+=("$(cat "$gap_file")")
    rollbacks+=("$rolled_back")
    printf 'run %d: install %.2f s, update %.2f s (gap %.2f s), rollback %.2f s\n' "$run" "${installs[-1]}" \
        "${updates[-1]}" "${gaps[-1]}" "${rollbacks[-1]}"
    bootout_jobs
done
printf 'install median:    %.2f s\n' "$(printf '%s\n' "${installs[@]}" | median)"
printf 'update median:     %.2f s\n' "$(printf '%s\n' "${updates[@]}" | median)"
printf 'update gap median: %.2f s\n' "$(printf '%s\n' "${gaps[@]}" | median)"
printf 'rollback median:   %.2f s\n' "$(printf '%s\n' "${rollbacks[@]}" | median)"
