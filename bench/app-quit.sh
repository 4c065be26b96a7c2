#!/usr/bin/env bash
# How long Quit takes, from a real press of the panel's "Quit" button (the release of the space bar
# on it, sent from the timer's own process) to the end of the process
# (bench/app-quit/quit_timer.py), in a heavy home (TRANSCRIPTS coding-agent transcripts, 2,500
# unless said) once the copy has settled, and after a used session in that home (the pet on, the
# Activity window opened and every one of its sections visited, Quit pressed while the helper runs
# those sections and the status refresh started are still in flight, as they are in a large home).
# Each copy runs the build's real helper under a private Xvfb, session bus and accessibility bus,
# with a config and runtime folder of its own; after a used session that helper answers each run
# HELPER_DELAY seconds late (bench/app-quit/slow-helper.sh, 3 unless said). Given a second build's bin folder (the previous release's, say), both builds are
# measured alternately in the same run and the ratio of this build's medians to that build's is
# printed; bench/compare.sh runs it beside a commit's build too.
# Target: Quit after a used session at most half the reference build's time.
#
# usage: bench/app-quit.sh path/to/bin [path/to/reference/bin]
#   RUNS sets the quits timed per build and case (default 5), TRANSCRIPTS the home's size,
#   WARMUP the seconds a copy runs before it is used (default 6), BENCH_DISPLAY the X display,
#   HELPER_DELAY the seconds each helper run waits after a used session.
set -euo pipefail
# shellcheck source=bench/lib/idle-app.sh
source "$(dirname "$0")/lib/idle-app.sh"
# shellcheck source=bench/lib/atspi-app.sh
source "$(dirname "$0")/lib/atspi-app.sh"
atspi_app_own_bus KIV_QUIT_BENCH_BUS "$@"
bin=$(cd "${1:?usage: app-quit.sh path/to/bin [path/to/reference/bin]}" && pwd)
reference=${2:+$(cd "$2" && pwd)}
source_root=$(cd "$(dirname "$0")/.." && pwd)
atspi_app_requirements
warmup=${WARMUP:-6}
runs=${RUNS:-5}
transcripts=${TRANSCRIPTS:-2500}
helper_delay=${HELPER_DELAY:-3}
pause=1.5
if [[ -n ${BENCH_SMOKE:-} ]]; then transcripts=${TRANSCRIPTS:-50} runs=1 pause=0.3; fi
for build in "$bin" ${reference:+"$reference"}; do
  [[ -x $build/kiv-control && -x $build/kiv-control-helper ]] ||
    { echo "$0: $build holds no kiv-control and kiv-control-helper; build it first (make bench does)" >&2; exit 1; }
done

idle_app_work app-quit
atspi_app_desktop
idle_app_fill_home "$work/home" "$transcripts"

# slow_helper_copy BUILD FOLDER: a copy of BUILD's application in FOLDER whose helper beside it is
# bench/app-quit/slow-helper.sh in front of BUILD's real one; prints FOLDER.
slow_helper_copy() {
  local build=$1 folder=$2
  mkdir -p "$folder"
  # A hard link where the build shares the file system: the build's executable is hundreds of MB.
  ln "$build/kiv-control" "$folder/kiv-control" 2>/dev/null || cp "$build/kiv-control" "$folder/kiv-control"
  ln -s "$build/resources" "$folder/resources"
  ln -s "$build/modules" "$folder/modules"
  sed -e "s|@DELAY@|$helper_delay|" -e "s|@REAL@|$build/kiv-control-helper|" \
    "$source_root/bench/app-quit/slow-helper.sh" >"$folder/kiv-control-helper"
  chmod 755 "$folder/kiv-control-helper"
  echo "$folder"
}

# quit_once BUILD CASE: one copy of BUILD started afresh in the heavy home, used as CASE says
# ("settled" or "used"), then quit; appends its time to $work/BUILD-CASE.times.
quit_once() {
  local build=$1 case=$2 root=$work/run-$RANDOM program=$1/kiv-control
  mkdir -p "$root/config/Kiv Control" "$root/runtime"
  chmod 700 "$root/runtime"
  if [[ $case == used ]]; then
    printf '{"kiv.sessionPetEnabled": {"bool": true}}\n' >"$root/config/Kiv Control/preferences.json"
    program=$(slow_helper_copy "$build" "$root/app")/kiv-control
  fi
  env -i PATH=/usr/bin:/bin DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" HOME="$work/home" XDG_CONFIG_HOME="$root/config" \
    XDG_RUNTIME_DIR="$root/runtime" "$program" >"$root/app.log" 2>&1 &
  local app=$!
  pids+=("$app")
  sleep "$warmup"
  local used=()
  [[ $case == used ]] && used=(--used --pause "$pause")
  if ! /usr/bin/python3 "$source_root/bench/app-quit/quit_timer.py" "$app" "${used[@]}" >"$root/quit.out"; then
    tail -n 5 "$root/app.log" >&2
    exit 1
  fi
  wait "$app" 2>/dev/null || true
  awk '{ print $2 }' "$root/quit.out" >>"$work/$(basename "$(dirname "$build")")-$(cksum <<<"$build" | cut -d' ' -f1)-$case.times"
  rm -rf "$root"
}
times_of() { echo "$work/$(basename "$(dirname "$1")")-$(cksum <<<"$1" | cut -d' ' -f1)-$2.times"; }
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for round in $(seq 1 "$runs"); do
  builds=("$bin" ${reference:+"$reference"})
  (( round % 2 == 1 )) || builds=(${reference:+"$reference"} "$bin")
  for build in "${builds[@]}"; do
    for case in settled used; do quit_once "$build" "$case"; done
  done
done

echo "command: $0 $bin${reference:+ $reference} ($runs quits per build and case, a home of $transcripts transcripts, helper runs $helper_delay s late after a used session, Xvfb :$display)"
for case in settled used; do
  label="in a heavy home, settled"
  [[ $case == used ]] && label="after a used session (pet on, every Activity section visited, helper runs in flight)"
  echo "quit $label: $(median "$(times_of "$bin" "$case")") ms"
  if [[ -n $reference ]]; then
    echo "  reference build: $(median "$(times_of "$reference" "$case")") ms"
    awk -v tree="$(median "$(times_of "$bin" "$case")")" -v base="$(median "$(times_of "$reference" "$case")")" \
      -v target="$([[ $case == used ]] && echo ' (target at most 0.50)')" \
      'BEGIN { printf "  ratio to the reference build: %.2f%s\n", tree / base, target }'
  fi
done
