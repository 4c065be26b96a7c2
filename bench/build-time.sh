#!/usr/bin/env bash
# What a CI run costs, as CI meets it: .ci/run in a fresh clone of a commit, pinned to two cores
# (taskset, KIV_BUILD_TIME_CORES, 0,1 by default: keep them otherwise quiet), first cold (a compiler
# cache of its own, empty, and the other Debian release's system made anew in a cache folder of its
# own, as on a new CI machine), then warm (a second fresh clone in another folder, with the compiler
# cache and the other release's system the first one filled, as on a runner that keeps them). Both
# figures are given, of each step (the "ci step:" lines .ci/run prints) and of the whole run: the
# wall time (CI allows a run 90 minutes; a cold one on two cores is kept within 60, so that a
# slower machine still lands its first run), and the CPU time (user + sys of .ci/run and every
# process it waits for, the other release's run included).
#
# Usage: bench/build-time.sh [COMMIT [BASE]]
# COMMIT defaults to HEAD (a clone holds committed work only). With BASE, both are measured in
# turns (base cold, commit cold, base warm, commit warm) and their ratio printed: these machines'
# speed drifts in an hour by more than most build changes are worth, so only figures taken side by
# side compare. KIV_BUILD_TIME_CCACHE=0 measures each once with the cache off instead;
# KIV_BUILD_TIME_WARM=0 measures the cold run alone (each run takes about an hour).
# The other release's step needs root (scripts/other-debian); its systems are made under
# /var/cache/kiv-control-cold-<run>-<process id> and removed at the end. A job's supervisor leaves
# its parent, so what a launchd job's server burns is not counted. After the runs, the slowest
# steps of the commit's cold build come from its ninja logs (build-profile).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$source_dir" rev-parse --verify "${1:-HEAD}^{commit}")
base=
[[ -z "${2:-}" ]] || base=$(git -C "$source_dir" rev-parse --verify "$2^{commit}")
cache_on=${KIV_BUILD_TIME_CCACHE:-1}
cores=${KIV_BUILD_TIME_CORES:-0,1}
work=$(mktemp -d "${TMPDIR:-/tmp}/kiv-build-time.XXXXXX")
# The other release's systems, one per side; scripts/other-debian has unmounted everything below a
# system by the time it exits, so nothing mounted is removed.
other_systems=()
remove_work() {
  local system
  for system in "${other_systems[@]}"; do rm -rf --one-file-system "$system"; done
  rm -rf "$work"
}
trap remove_work EXIT

# ci_run RUN REV: clones REV afresh into a folder named for the run (commit-cold, base-warm...),
# runs its .ci/run on the measured cores with the compiler cache and the other release's system
# of its side (so one commit given twice still starts cold twice), and writes "CPU-seconds
# wall-seconds" to $work/RUN.time. A failed run stops the measure: its figures would mean nothing.
ci_run() {
  local run=$1 rev=$2 clone=$work/$1 log=$work/$1.log side=${1%%-*} timing
  local cache=$work/cache-$side other=/var/cache/kiv-control-cold-$side-$$
  [[ " ${other_systems[*]} " == *" $other "* ]] || other_systems+=("$other")
  git clone -q --no-checkout "$source_dir" "$clone"
  git -C "$clone" checkout -q --detach "$rev"
  mkdir -p "$cache"
  timing=$(
    export CCACHE_DIR=$cache KIV_OTHER_DEBIAN_CACHE=$other
    [[ "$cache_on" == 1 ]] || export CCACHE_DISABLE=1
    TIMEFORMAT='%R %U %S'
    { time taskset -c "$cores" bash "$clone/.ci/run" >"$log" 2>&1 ; } 2>&1
  ) || {
    # The work folder goes at the exit; the log of the failed run stays where it can be read whole.
    cp "$log" "${TMPDIR:-/tmp}/kiv-build-time-$run-$$.log"
    echo "$run: .ci/run failed; its log is ${TMPDIR:-/tmp}/kiv-build-time-$run-$$.log and ends:" >&2
    tail -n 30 "$log" >&2
    exit 1
  }
  awk '{ printf "%.1f %.0f\n", $2 + $3, $1 }' <<<"${timing##*$'\n'}" >"$work/$run.time"
  if [[ "$run" == commit-cold ]]; then
    for tree in test release; do "$source_dir/scripts/build-profile" "$clone/build/$tree" 10 \
      >"$work/profile-$tree" 2>&1 || true; done
  fi
  rm -rf "$clone"
}

# The column of one run: CPU minutes, and the wall time as m:ss.
figures() { awk '{ printf "%.1f (%d:%02d wall)", $1 / 60, $2 / 60, $2 % 60 }' "$work/$1.time"; }

temperatures=(cold warm)
[[ "$cache_on" == 1 && "${KIV_BUILD_TIME_WARM:-1}" == 1 ]] || temperatures=(cold)
for temperature in "${temperatures[@]}"; do
  [[ -z "$base" ]] || ci_run "base-$temperature" "$base"
  ci_run "commit-$temperature" "$commit"
done

echo ".ci/run in a fresh clone on cores $cores, CPU-minutes (user + sys)$([[ "$cache_on" == 1 ]] \
  || echo ", compiler cache off")"
width=0  # the commit's column is padded only when the base's follows it
[[ -z "$base" ]] || width=28
printf '%-6s %-*s' "" "$width" "commit ${commit:0:10}"
[[ -z "$base" ]] || printf '%-28s %s' "base ${base:0:10}" "commit / base"
echo
for temperature in "${temperatures[@]}"; do
  printf '%-6s %-*s' "$temperature" "$width" "$(figures "commit-$temperature")"
  if [[ -n "$base" ]]; then
    printf '%-28s %s' "$(figures "base-$temperature")" \
      "$(awk 'NR == FNR { c = $1; next } { printf "%.2f", c / $1 }' \
        "$work/commit-$temperature.time" "$work/base-$temperature.time")"
  fi
  echo
done
echo "budget: a cold run within 60 minutes of wall time on two cores (CI allows 90), both Debian releases"
for temperature in "${temperatures[@]}"; do
  echo "steps of the commit's $temperature run:"
  grep '^ci step:' "$work/commit-$temperature.log" | sed 's/^ci step: /  /' \
    || echo "  (this commit's .ci/run prints no steps)"
done
for tree in test release; do
  echo "the commit's cold $tree build:"
  sed 's/^/  /' "$work/profile-$tree"
done
