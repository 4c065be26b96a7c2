#!/usr/bin/env bash
# What an idle Kiv Control costs, beside the floor of any Qt tray program: two copies of the
# application (session pet off and on) and a minimal Qt 6 Widgets program with a tray icon and one
# window (bench/app-idle/minimal_tray.cpp, compiled here), all three under one private Xvfb,
# measured in the same window. Each copy of the application has its own HOME, holding session files
# of the shape the coding tools write, and the fake helper standing in for kiv-control-helper (it
# answers the status refresh from the tests' status fixture and the pet's poll with one running
# session). After WARMUP seconds the CPU is counted over SECONDS_MEASURED (utime and stime of
# /proc/PID/stat; the helper runs each copy waited for apart), then VmRSS (/proc/PID/status) and PSS
# (/proc/PID/smaps_rollup; the three share Qt's libraries, so each is charged a part of them) are
# read. The application must not have mapped the web engine, Qt Quick, QML, Qt Multimedia or an
# OpenGL driver: the bench fails if /proc/PID/maps shows any of them.
# Targets: idle VmRSS at most 56 MB and at most 1.6 times the floor's; CPU with the pet off at most
# the floor's plus the status refresh every 12 s (the only work an idle application with the pet off
# does: the helper's runs, counted apart, and reading and showing their replies, counted in its
# own), with the pet on within bench/pet-idle.sh's.
#
# usage: bench/app-idle.sh path/to/bin   (the folder holding kiv-control, its modules, kiv-fake-helper, resources)
#   SECONDS_MEASURED sets the window (default 60), WARMUP the seconds before it (default 10),
#   BENCH_DISPLAY the X display number to take (default: the first free one).
set -euo pipefail
bin=$(cd "${1:?usage: app-idle.sh path/to/bin}" && pwd)
source_root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/lib/idle-app.sh
source "$(dirname "$0")/lib/idle-app.sh"
idle_app_requirements
pkg-config --exists Qt6Widgets || { echo "$0: Qt 6 Widgets' pkg-config file is missing (Debian package qt6-base-dev)" >&2; exit 1; }

idle_app_work app-idle

# The floor, built as any small Qt program would be.
# shellcheck disable=SC2046
c++ -std=c++17 -O2 -fPIC -o "$work/minimal-tray" "$source_root/bench/app-idle/minimal_tray.cpp" \
  $(pkg-config --cflags --libs Qt6Widgets)

idle_app_xvfb

pss_kib() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup"; }
# The libraries an idle application has no use for, as mapped.
unwanted_mappings() {
  grep -oE '[^/ ]*(libQt6WebEngine|libQt6Quick|libQt6Qml|libQt6Multimedia|swrast|libLLVM|libGLX_mesa|_dri\.so)[^/ ]*$' \
    "/proc/$1/maps" | sort -u | tr '\n' ' ' || true
}

idle_app_copy_with_sessions "$work/pet-off" false "$source_root"
idle_app_copy_with_sessions "$work/pet-on" true "$source_root"
mkdir -p "$work/floor/home" "$work/floor/config"
idle_app_start "$work/pet-off" "$work/pet-off/app/kiv-control"
off_pid=$started
idle_app_start "$work/pet-on" "$work/pet-on/app/kiv-control"
on_pid=$started
idle_app_start "$work/floor" "$work/minimal-tray"
floor_pid=$started
sleep "$warmup"
for pid in "$off_pid" "$on_pid" "$floor_pid"; do
  kill -0 "$pid" 2>/dev/null || { echo "$0: a program exited during the warm-up" >&2; exit 1; }
done
read -r off_own0 off_children0 < <(idle_app_cpu_ticks "$off_pid")
read -r on_own0 on_children0 < <(idle_app_cpu_ticks "$on_pid")
read -r floor_own0 _ < <(idle_app_cpu_ticks "$floor_pid")
sleep "$measured"
read -r off_own1 off_children1 < <(idle_app_cpu_ticks "$off_pid")
read -r on_own1 on_children1 < <(idle_app_cpu_ticks "$on_pid")
read -r floor_own1 _ < <(idle_app_cpu_ticks "$floor_pid")
off_rss=$(idle_app_rss_kib "$off_pid") off_pss=$(pss_kib "$off_pid")
on_rss=$(idle_app_rss_kib "$on_pid") on_pss=$(pss_kib "$on_pid")
floor_rss=$(idle_app_rss_kib "$floor_pid") floor_pss=$(pss_kib "$floor_pid")
off_unwanted=$(unwanted_mappings "$off_pid")
on_unwanted=$(unwanted_mappings "$on_pid")
status_runs=$(grep -c '"status"' "$work/pet-off/helper.log" || true)
(( status_runs > 0 )) || { echo "$0: the application never refreshed its status through the fake helper" >&2; exit 1; }

echo "command: $0 $bin (kiv-control with the pet off and on, and the minimal tray program, under Xvfb :$display, ${warmup} s warm-up, ${measured} s measured)"
awk -v tick="$(getconf CLK_TCK)" -v seconds="$measured" \
  -v off_own=$((off_own1 - off_own0)) -v off_children=$((off_children1 - off_children0)) \
  -v on_own=$((on_own1 - on_own0)) -v on_children=$((on_children1 - on_children0)) \
  -v floor_own=$((floor_own1 - floor_own0)) \
  -v off_rss="$off_rss" -v off_pss="$off_pss" -v on_rss="$on_rss" -v on_pss="$on_pss" \
  -v floor_rss="$floor_rss" -v floor_pss="$floor_pss" -v status_runs="$status_runs" 'BEGIN {
    percent = 100 / (tick * seconds)
    printf "minimal tray program: rss %.1f MB, pss %.1f MB, cpu %.2f %%\n", floor_rss / 1024, floor_pss / 1024, floor_own * percent
    printf "kiv-control, pet off: rss %.1f MB (%.2fx the minimal program), pss %.1f MB (%.2fx), cpu %.2f %% (helper runs %.2f %%, %d status refreshes)\n", \
      off_rss / 1024, off_rss / floor_rss, off_pss / 1024, off_pss / floor_pss, off_own * percent, off_children * percent, status_runs
    printf "kiv-control, pet on:  rss %.1f MB (%.2fx the minimal program), pss %.1f MB (%.2fx), cpu %.2f %% (helper runs %.2f %%)\n", \
      on_rss / 1024, on_rss / floor_rss, on_pss / 1024, on_pss / floor_pss, on_own * percent, on_children * percent
    worst = off_rss > on_rss ? off_rss : on_rss
    printf "target rss at most 56 MB and 1.6x the minimal program: %s (largest %.1f MB, %.2fx)\n", \
      (worst <= 56 * 1024 && worst <= 1.6 * floor_rss) ? "met" : "MISSED", worst / 1024, worst / floor_rss
    printf "cpu with the pet off: %.2f %% of its own, all of it the status refresh (%d runs read and shown; their helper runs %.2f %% more), against the minimal program %.2f %%\n", \
      off_own * percent, status_runs, off_children * percent, floor_own * percent
    printf "the pet adds cpu %+.2f %% (target at most 1 %%), rss %+.1f MB (target at most 15 MB)\n", \
      (on_own - off_own) * percent, (on_rss - off_rss) / 1024
  }'
if [[ -n $off_unwanted || -n $on_unwanted ]]; then
  echo "$0: the idle application mapped libraries it does not use: ${off_unwanted}${on_unwanted}" >&2
  exit 1
fi
echo "mapped at idle: no web engine, Qt Quick, QML, Qt Multimedia or OpenGL driver"
