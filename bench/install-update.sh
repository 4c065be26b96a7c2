#!/usr/bin/env bash
# Whole "install" and "update" runs, process start to reply line, as the application runs them:
# real npm stages the server package from the loopback registry (tests/fakes/fake-registry.js),
# kiv-launchd runs each staged server under node, and the successor passes the health gate. Every
# staged server boots as the scriptable fake server, healthy, on a free loopback port. Each timed
# run gets a fresh test home, so both commands do their whole work; npm's cache is shared between
# runs, as it is on a user's Mac after the first install.
#
# usage: bench/install-update.sh path/to/kiv-control-helper
#   kiv-launchd must lie beside the helper (both are built into the same bin folder). RUNS sets the
#   number of timed install-and-update pairs (default 3).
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

echo "commands: $helper install --version 6.29.0; $helper update (to 6.30.1), $runs runs, each in a fresh home"
installs=()
updates=()
for run in $(seq 1 "$runs"); do
    installed_server_home
    installed=$(timed install --version 6.29.0)
    installed_server_without_recovery
    updated=$(timed update)
    installs+=("$installed")
    updates+=("$updated")
    printf 'run %d: install %.2f s, update %.2f s\n' "$run" "${installs[-1]}" "${updates[-1]}"
    installed_server_bootout
done
printf 'install median: %.2f s\n' "$(printf '%s\n' "${installs[@]}" | median)"
printf 'update median:  %.2f s\n' "$(printf '%s\n' "${updates[@]}" | median)"
