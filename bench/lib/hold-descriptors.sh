#!/usr/bin/env bash
# Programs of this user that hold COUNT open descriptors between them, as a desktop's browser,
# editor and their helpers do: each holds as many as its limit of open files lets it (raised to the
# hard limit, or beyond where the user may), and as many are started as COUNT takes. Started once:
# a run that finds PIDFILE (their process ids, one a line, written once all of them hold theirs)
# does nothing, so that a bench may run it before every timed run of a command. The bench stops
# them (kill each id of PIDFILE).
#
# usage: bench/lib/hold-descriptors.sh PIDFILE COUNT
set -euo pipefail
pidfile=${1:?usage: hold-descriptors.sh PIDFILE COUNT}
count=${2:?usage: hold-descriptors.sh PIDFILE COUNT}
[[ ! -s $pidfile ]] || exit 0

# Holds up to argv[1] descriptors of /dev/null, writes how many it holds to the file argv[2], and
# waits to be stopped.
holder='
import os, resource, signal, sys
wanted, ready = int(sys.argv[1]), sys.argv[2]
_, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
try:
    resource.setrlimit(resource.RLIMIT_NOFILE, (wanted + 64, max(hard, wanted + 64)))
except (ValueError, OSError):
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
room = resource.getrlimit(resource.RLIMIT_NOFILE)[0] - 64
held = [os.open("/dev/null", os.O_RDONLY) for _ in range(max(0, min(wanted, room)))]
with open(ready + ".part", "w") as report:
    report.write(str(len(held)))
os.rename(ready + ".part", ready)
signal.pause()
'

held=0
pids=()
while (( held < count )); do
    ready=$pidfile.ready-${#pids[@]}
    python3 -c "$holder" "$((count - held))" "$ready" </dev/null >/dev/null 2>&1 &
    pids+=("$!")
    until [[ -s $ready ]]; do
        kill -0 "${pids[-1]}" 2>/dev/null || { echo "$0: a program holding descriptors ended" >&2; exit 1; }
        sleep 0.01
    done
    taken=$(<"$ready")
    rm -f "$ready"
    (( taken > 0 )) || { echo "$0: a program may hold no more descriptors here" >&2; exit 1; }
    held=$((held + taken))
done
printf '%s\n' "${pids[@]}" >"$pidfile.part"
mv "$pidfile.part" "$pidfile"
