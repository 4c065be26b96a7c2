#!/usr/bin/env bash
# What each opening of the Activity window keeps: a copy of Kiv Control (the fake helper standing in
# for kiv-control-helper, as bench/app-idle.sh runs it) under a private Xvfb with an accessibility
# bus, whose Activity window is opened from the panel, taken through each of its sections and
# closed as a window manager closes it OPENINGS times (bench/activity-memory/activity_cycles.py),
# VmRSS read after each closing once the copy has settled. Two homes: a small one (a few session
# files, the pet off, the fake helper's status alone) opened in quick succession, and a large one
# of real shape (bench/activity-memory/large_home_replies.py: a month of 300 meetings, 400 glasses
# messages, 500 memories, 300 threads, 250 tasks, the real helper's session list of TRANSCRIPTS
# transcripts), where each opening opens a meeting's detail with an hour's transcript too, with
# the pet on and PAUSE seconds between openings, through which the status and
# pet refreshes run as they do over a user's day. The first opening builds what every later one
# shares (fonts, icons, the sections' code paged in, the model's rows); what each later one adds is
# what it keeps. Given a second build's bin folder (the previous release's, say), each home is
# measured with that build too, in the same session, and its growth printed beside this build's.
# What each closing reads moves by up to a MB with where the allocator put what outlived the
# window, and the freed pages of the heap fill with such objects over the first ten or so openings,
# so one closing set against another says little. Settled: the mean of the last quarter of the
# openings at most 0.5 MB above the mean of the quarter before it (openings 16-20 against 11-15 of
# twenty), that is no climb still under way at the end; the growth after the first opening is
# printed beside it.
#
# usage: bench/activity-memory.sh path/to/bin [path/to/reference/bin]
#   (a bin folder holds kiv-control, its modules, kiv-fake-helper, kiv-control-helper, resources)
#   OPENINGS sets the openings (default 20), SETTLE the seconds after each opening and closing
#   (default 1.5), PAUSE the seconds between openings in the large home (default 13, a status
#   refresh and more), TRANSCRIPTS the large home's session files of each tool (default 2500),
#   WARMUP the seconds before the first opening (default 8), BENCH_DISPLAY the X display.
set -euo pipefail
# shellcheck source=bench/lib/idle-app.sh
source "$(dirname "$0")/lib/idle-app.sh"
# shellcheck source=bench/lib/atspi-app.sh
source "$(dirname "$0")/lib/atspi-app.sh"
atspi_app_own_bus KIV_ACTIVITY_BENCH_BUS "$@"
bin=$(cd "${1:?usage: activity-memory.sh path/to/bin [path/to/reference/bin]}" && pwd)
reference=${2:+$(cd "$2" && pwd)}
source_root=$(cd "$(dirname "$0")/.." && pwd)
atspi_app_requirements
openings=${OPENINGS:-20}
settle=${SETTLE:-1.5}
pause=${PAUSE:-13}
transcripts=${TRANSCRIPTS:-2500}
warmup=${WARMUP:-8}
if [[ -n ${BENCH_SMOKE:-} ]]; then openings=${OPENINGS:-3} settle=${SETTLE:-0.5} pause=${PAUSE:-1} transcripts=${TRANSCRIPTS:-50}; fi
for build in "$bin" ${reference:+"$reference"}; do
  for program in kiv-control kiv-fake-helper kiv-control-helper; do
    [[ -x $build/$program ]] || { echo "$0: $build/$program is missing; build it first (make bench does)" >&2; exit 1; }
  done
done

idle_app_work activity-memory
atspi_app_desktop

# measure BUILD HOME OUT: one copy of BUILD's application in the home HOME ("small" or "large")
# opened and closed $openings times; VmRSS after each closing goes to OUT, one line each, in KiB.
measure() {
  local build=$1 home=$2 out=$3 root=$work/$2-$RANDOM between=0 pet=false meeting=()
  [[ $home == large ]] && between=$pause pet=true
  [[ $home == large ]] && meeting=("Quarterly planning")
  bin=$build idle_app_copy "$root" "$pet"
  if [[ $home == large ]]; then
    idle_app_fill_home "$root/home" "$transcripts"
    /usr/bin/python3 "$source_root/bench/activity-memory/large_home_replies.py" "$root/replies"
    # The session list as the real helper reads it from those files.
    printf '{"reply": %s}\n' "$(env -i PATH=/usr/bin:/bin HOME="$root/home" "$build/kiv-control-helper" claude-sessions)" \
      >"$root/replies/claude-sessions.json"
  else
    idle_app_fill_home "$root/home"
  fi
  printf '{"reply": %s}\n' "$(tr -d '\n' <"$source_root/tests/fixtures/status-golden.json")" >"$root/replies/status.json"
  chmod 700 "$root"
  env -i PATH=/usr/bin:/bin DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" HOME="$root/home" XDG_CONFIG_HOME="$root/config" \
    XDG_RUNTIME_DIR="$root" KIV_FAKE_HELPER_REPLIES="$root/replies" KIV_FAKE_HELPER_LOG="$root/helper.log" \
    "$root/app/kiv-control" >"$root/stdout.log" 2>"$root/stderr.log" &
  local app=$!
  pids+=("$app")
  sleep "$warmup"
  idle_app_rss_kib "$app" >"$out.before"
  /usr/bin/python3 "$source_root/bench/activity-memory/activity_cycles.py" "$app" "$openings" "$settle" "$between" "${meeting[@]}" >"$out" ||
    { tail -n 5 "$root/stderr.log" >&2; exit 1; }
  kill "$app"
  wait "$app" 2>/dev/null || true
  rm -rf "$root"
}

# report LABEL OUT: the figures of one measure.
report() {
  awk -v label="$1" -v before="$(<"$2.before")" '{ rss[NR] = $1 } END {
      printf "%s: rss %.1f MB before the first opening, %.1f MB after it, %.1f MB after opening %d\n", \
        label, before / 1024, rss[1] / 1024, rss[NR] / 1024, NR
      growth = rss[NR] - rss[1]
      printf "  growth after the first opening: %.1f MB over %d openings (%.2f MB an opening)\n", \
        growth / 1024, NR - 1, (NR > 1 ? growth / 1024 / (NR - 1) : 0)
      quarter = int(NR / 4)
      if (quarter > 0) {
        for (i = NR - 2 * quarter + 1; i <= NR; ++i) sum[i > NR - quarter] += rss[i]
        last = sum[1] / quarter / 1024; previous = sum[0] / quarter / 1024
        printf "  settling: openings %d-%d average %.1f MB, %+.1f MB from openings %d-%d: %s\n", \
          NR - quarter + 1, NR, last, last - previous, NR - 2 * quarter + 1, NR - quarter, \
          (last - previous <= 0.5 ? "settled (at most +0.5 MB)" : "still climbing (more than +0.5 MB)")
      }
      line = "  rss after each opening (MB):"
      for (i = 1; i <= NR; ++i) line = line sprintf(" %.1f", rss[i] / 1024)
      print line
    }' "$2"
}

for home in small large; do
  measure "$bin" "$home" "$work/tree-$home.rss"
  [[ -z $reference ]] || measure "$reference" "$home" "$work/reference-$home.rss"
done

echo "command: $0 $bin${reference:+ $reference} ($openings openings of the Activity window, ${settle} s settling, under Xvfb :$display)"
for home in small large; do
  label="a small home, openings in quick succession"
  [[ $home == large ]] && label="a large home ($transcripts transcripts of each tool), the pet on, $pause s between openings"
  report "$label" "$work/tree-$home.rss"
  [[ -z $reference ]] || report "  reference build" "$work/reference-$home.rss"
done
