#!/usr/bin/env bash
# What the session pet costs an idle desktop: two copies of Kiv Control side by side under one
# private Xvfb, one with the pet on and one with it off, each beside the fake helper standing in for
# kiv-control-helper (its pet poll answers one running session, so the sprite animates), each with
# its own HOME and XDG_CONFIG_HOME. After a warm-up both are measured over the same window: CPU
# from utime and stime in /proc/PID/stat (the helper runs each copy waited for counted apart, from
# cutime and cstime), and VmRSS from /proc/PID/status at the end. The target: the pet adds at most
# 1 % CPU and 15 MB RSS.
#
# usage: bench/pet-idle.sh path/to/bin   (the folder holding kiv-control, kiv-fake-helper, resources)
#   SECONDS_MEASURED sets the window (default 60), WARMUP the seconds before it (default 10).
set -euo pipefail
bin=$(cd "${1:?usage: pet-idle.sh path/to/bin}" && pwd)
measured=${SECONDS_MEASURED:-60}
warmup=${WARMUP:-10}
for program in kiv-control kiv-fake-helper; do
  [[ -x $bin/$program ]] || { echo "$0: $bin/$program is missing; build it first (make bench does)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "$0: Xvfb is not installed (Debian package xvfb)" >&2; exit 1; }

work=$(mktemp -d /tmp/kiv-bench-pet-idle-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# One private X server for both copies; it names its display once it accepts connections.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -nolisten tcp -screen 0 1920x1080x24 2>/dev/null &
pids+=($!)
read -r -t 10 display <&"$display_fd" || { echo "$0: Xvfb named no display within 10 seconds" >&2; exit 1; }
exec {display_fd}>&-

# A copy of the application in a folder of its own, so that the helper it finds beside itself is
# the fake one; the built-in characters come from the build's resources.
prepare_copy() {
  local enabled=$2 root=$work/$1
  mkdir -p "$root/app" "$root/home" "$root/config/Kiv Control" "$root/replies"
  cp "$bin/kiv-control" "$root/app/kiv-control"
  cp "$bin/kiv-fake-helper" "$root/app/kiv-control-helper"
  ln -s "$bin/resources" "$root/app/resources"
  printf '{"kiv.sessionPetEnabled": {"bool": %s}}\n' "$enabled" >"$root/config/Kiv Control/preferences.json"
  local now
  now=$(date -u +%Y-%m-%dT%H:%M:%SZ)
  printf '{"reply": {"ok": true, "message": "", "details": {"sessions": [{"id": "bench-running", "provider": "claude", "name": "Idle benchmark", "workspace": "/tmp/bench", "state": "running", "alive": true, "createdAt": "%s", "updatedAt": "%s"}]}}}\n' \
    "$now" "$now" >"$root/replies/session-pet-live.json"
  : >"$root/helper.log"
}

# Starts a copy in the background; its process id is left in $started.
start_copy() {
  local root=$work/$1
  chmod 700 "$root"
  env -i PATH=/usr/bin:/bin DISPLAY=":$display" QT_QPA_PLATFORM=xcb HOME="$root/home" \
    XDG_CONFIG_HOME="$root/config" XDG_RUNTIME_DIR="$root" KIV_FAKE_HELPER_REPLIES="$root/replies" \
    KIV_FAKE_HELPER_LOG="$root/helper.log" "$root/app/kiv-control" >"$root/stdout.log" 2>"$root/stderr.log" &
  started=$!
  pids+=("$started")
}

# Own and waited-for children's CPU ticks: fields 14 to 17, counted after the command name.
cpu_ticks() {
  local stat rest
  stat=$(<"/proc/$1/stat")
  rest=${stat##*) }
  read -r -a fields <<<"$rest"
  echo "$((fields[11] + fields[12])) $((fields[13] + fields[14]))"
}

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

prepare_copy pet-on true
prepare_copy pet-off false
start_copy pet-on
on_pid=$started
start_copy pet-off
off_pid=$started
sleep "$warmup"
for pid in "$on_pid" "$off_pid"; do
  kill -0 "$pid" 2>/dev/null || { echo "$0: a copy of kiv-control exited during the warm-up" >&2; exit 1; }
done
read -r on_own0 on_children0 < <(cpu_ticks "$on_pid")
read -r off_own0 off_children0 < <(cpu_ticks "$off_pid")
sleep "$measured"
read -r on_own1 on_children1 < <(cpu_ticks "$on_pid")
read -r off_own1 off_children1 < <(cpu_ticks "$off_pid")
on_rss=$(rss_kib "$on_pid")
off_rss=$(rss_kib "$off_pid")
on_polls=$(grep -c '"session-pet-live"' "$work/pet-on/helper.log" || true)
off_polls=$(grep -c '"session-pet-live"' "$work/pet-off/helper.log" || true)
(( on_polls > 0 )) || { echo "$0: the copy with the pet on never polled its sessions" >&2; exit 1; }
(( off_polls == 0 )) || { echo "$0: the copy with the pet off polled its sessions" >&2; exit 1; }

echo "command: $0 $bin (two copies of $bin/kiv-control under Xvfb :$display, ${warmup} s warm-up, ${measured} s measured)"
awk -v tick="$(getconf CLK_TCK)" -v seconds="$measured" \
  -v on_own=$((on_own1 - on_own0)) -v on_children=$((on_children1 - on_children0)) -v on_rss="$on_rss" \
  -v off_own=$((off_own1 - off_own0)) -v off_children=$((off_children1 - off_children0)) -v off_rss="$off_rss" \
  -v on_polls="$on_polls" -v off_polls="$off_polls" 'BEGIN {
    percent = 100 / (tick * seconds)
    printf "pet on:  cpu %.2f %% (helper runs %.2f %%), rss %.1f MB, %d pet polls\n", on_own * percent, on_children * percent, on_rss / 1024, on_polls
    printf "pet off: cpu %.2f %% (helper runs %.2f %%), rss %.1f MB, %d pet polls\n", off_own * percent, off_children * percent, off_rss / 1024, off_polls
    printf "difference: cpu %+.2f %% (with helper runs %+.2f %%; target at most 1 %%), rss %+.1f MB (target at most 15 MB)\n", \
      (on_own - off_own) * percent, (on_own + on_children - off_own - off_children) * percent, (on_rss - off_rss) / 1024
  }'
