#!/usr/bin/env bash
# What each opening of the Activity window keeps: a copy of Kiv Control (the fake helper standing in
# for kiv-control-helper, a home of session files, as bench/app-idle.sh runs it) under a private
# Xvfb with an accessibility bus, whose Activity window is opened from the panel, taken through each
# of its sections and closed as a window manager closes it OPENINGS times
# (bench/activity-memory/activity_cycles.py), VmRSS read after each closing once the copy has settled. The first opening builds what every later one
# shares (fonts, icons, the section's code paged in); what each later one adds is what it keeps.
# Target: the growth from the first opening to the last at most 2 MB, that is settled.
#
# usage: bench/activity-memory.sh path/to/bin   (the folder holding kiv-control, its modules, kiv-fake-helper, resources)
#   OPENINGS sets the openings (default 20), SETTLE the seconds after each opening and closing
#   (default 1.5), WARMUP the seconds before the first (default 8), BENCH_DISPLAY the X display.
set -euo pipefail
# shellcheck source=bench/lib/idle-app.sh
source "$(dirname "$0")/lib/idle-app.sh"
# shellcheck source=bench/lib/atspi-app.sh
source "$(dirname "$0")/lib/atspi-app.sh"
atspi_app_own_bus KIV_ACTIVITY_BENCH_BUS "$@"
bin=$(cd "${1:?usage: activity-memory.sh path/to/bin}" && pwd)
source_root=$(cd "$(dirname "$0")/.." && pwd)
idle_app_requirements
atspi_app_requirements
openings=${OPENINGS:-20}
settle=${SETTLE:-1.5}
warmup=${WARMUP:-8}
if [[ -n ${BENCH_SMOKE:-} ]]; then openings=${OPENINGS:-3} settle=${SETTLE:-0.5}; fi

idle_app_work activity-memory
atspi_app_desktop
idle_app_copy_with_sessions "$work/app" false "$source_root"
chmod 700 "$work/app"
env -i PATH=/usr/bin:/bin DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" HOME="$work/app/home" XDG_CONFIG_HOME="$work/app/config" \
  XDG_RUNTIME_DIR="$work/app" KIV_FAKE_HELPER_REPLIES="$work/app/replies" KIV_FAKE_HELPER_LOG="$work/app/helper.log" \
  "$work/app/app/kiv-control" >"$work/app/stdout.log" 2>"$work/app/stderr.log" &
app=$!
pids+=("$app")
sleep "$warmup"
before=$(idle_app_rss_kib "$app")
/usr/bin/python3 "$source_root/bench/activity-memory/activity_cycles.py" "$app" "$openings" "$settle" >"$work/rss.txt" ||
  { tail -n 5 "$work/app/stderr.log" >&2; exit 1; }

echo "command: $0 $bin ($openings openings of the Activity window, ${settle} s settling, under Xvfb :$display)"
awk -v before="$before" -v openings="$openings" '{ rss[NR] = $1 } END {
    printf "rss before the first opening: %.1f MB\n", before / 1024
    printf "rss after the first opening: %.1f MB\n", rss[1] / 1024
    printf "rss after opening %d: %.1f MB\n", openings, rss[NR] / 1024
    growth = rss[NR] - rss[1]
    printf "growth after the first opening: %.1f MB over %d openings (%.2f MB an opening; target at most 2 MB in all)\n", \
      growth / 1024, NR - 1, (NR > 1 ? growth / 1024 / (NR - 1) : 0)
    line = "rss after each opening (MB):"
    for (i = 1; i <= NR; ++i) line = line sprintf(" %.1f", rss[i] / 1024)
    print line
  }' "$work/rss.txt"
