#!/usr/bin/env bash
# What the session pet costs an idle desktop: two copies of Kiv Control side by side under one
# private Xvfb, one with the pet on and one with it off, each beside the fake helper standing in for
# kiv-control-helper (its pet poll answers one running session, so the sprite animates), each with
# its own HOME and XDG_CONFIG_HOME. After a warm-up both are measured over the same window: CPU
# from utime and stime in /proc/PID/stat (the helper runs each copy waited for counted apart, from
# cutime and cstime), and VmRSS from /proc/PID/status at the end. The target: the pet adds at most
# 1 % CPU and 15 MB RSS.
#
# usage: bench/pet-idle.sh path/to/bin   (the folder holding kiv-control, its modules, kiv-fake-helper, resources)
#   SECONDS_MEASURED sets the window (default 60), WARMUP the seconds before it (default 10),
#   BENCH_DISPLAY the X display number to take (default: the first free one).
set -euo pipefail
bin=$(cd "${1:?usage: pet-idle.sh path/to/bin}" && pwd)
# shellcheck source=bench/lib/idle-app.sh
source "$(dirname "$0")/lib/idle-app.sh"
idle_app_requirements

idle_app_work pet-idle
idle_app_xvfb

idle_app_copy "$work/pet-on" true
idle_app_copy "$work/pet-off" false
idle_app_start "$work/pet-on" "$work/pet-on/app/kiv-control"
on_pid=$started
idle_app_start "$work/pet-off" "$work/pet-off/app/kiv-control"
off_pid=$started
sleep "$warmup"
for pid in "$on_pid" "$off_pid"; do
  kill -0 "$pid" 2>/dev/null || { echo "$0: a copy of kiv-control exited during the warm-up" >&2; exit 1; }
done
read -r on_own0 on_children0 < <(idle_app_cpu_ticks "$on_pid")
read -r off_own0 off_children0 < <(idle_app_cpu_ticks "$off_pid")
sleep "$measured"
read -r on_own1 on_children1 < <(idle_app_cpu_ticks "$on_pid")
read -r off_own1 off_children1 < <(idle_app_cpu_ticks "$off_pid")
on_rss=$(idle_app_rss_kib "$on_pid")
off_rss=$(idle_app_rss_kib "$off_pid")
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
