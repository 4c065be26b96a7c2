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
#   number of timed rounds of install, update and rollback (default 3). HOMES_IN names the folder
#   the homes lie in (default /tmp): a mount of another file system times the homes on that one.
set -euo pipefail
helper=${1:?usage: install-update.sh path/to/kiv-control-helper}
runs=${RUNS:-3}
here=$(cd "$(dirname "$0")" && pwd)
fakes=$here/../tests/fakes
source "$here/lib/installed-server.sh"

installed_server_start_registry
trap installed_server_cleanup EXIT

# Runs one helper command in the current home and prints its whole time in seconds; fails with
# the reply when the command does not answer ok.
timed() {
    local started ended
    started=$(date +%s.%N)
    installed_server_run "$@" >/dev/null || return 1
    ended=$(date +%s.%N)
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

echo "commands: $helper install --version 6.29.0; $helper update (to 6.30.1); $helper rollback, $runs runs, each in a fresh home in $(findmnt -no FSTYPE -T "$install_root") ($install_root)"
installs=()
updates=()
gaps=()
rollbacks=()
for run in $(seq 1 "$runs"); do
    installed_server_home
    installed=$(timed install --version 6.29.0)
    installed_server_without_recovery
    gap_file=$install_root/gap-$run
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
    installed_server_bootout
done
printf 'install median:    %.2f s\n' "$(printf '%s\n' "${installs[@]}" | median)"
printf 'update median:     %.2f s\n' "$(printf '%s\n' "${updates[@]}" | median)"
printf 'update gap median: %.2f s\n' "$(printf '%s\n' "${gaps[@]}" | median)"
printf 'rollback median:   %.2f s\n' "$(printf '%s\n' "${rollbacks[@]}" | median)"
