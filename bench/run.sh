#!/usr/bin/env bash
# Runs every benchmark of bench/benches against one release build, in the list's order, each from
# the tree's root. A bench fails the run when it exits with an error or prints no figure; a figure
# that misses its target fails nothing (these machines are noisy; the figures are read, not judged).
# With --smoke each bench makes a few runs, with short idle windows and the smallest inputs where it
# has sizes (bench/lib/bench-list.sh), which CI runs so that a bench nothing runs cannot break unseen.
# The build is made beforehand (make bench, make bench-smoke).
#
# usage: bench/run.sh [--smoke] [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/bench-list.sh
if [[ ${1:-} == --smoke ]]; then
    bench_smoke_settings
    shift
fi
build=$(cd "${1:-build/release}" && pwd)
output=$(mktemp /tmp/kiv-bench-output-XXXXXX)
trap 'rm -f "$output"' EXIT

failed=()
while IFS= read -r entry; do
    command=$(bench_command "$entry" "$build")
    echo "== $command"
    started=$SECONDS
    # Each word of a list line is one argument; no line quotes or expands anything.
    read -r -a words <<<"$command"
    if ! "${words[@]}" </dev/null 2>&1 | tee "$output"; then
        failed+=("$command (it failed)")
    elif (( $(bench_figure_count "$output") == 0 )); then
        failed+=("$command (it printed no figure)")
    fi
    echo "== $((SECONDS - started)) s"
done < <(bench_entries)

if (( ${#failed[@]} > 0 )); then
    printf '%s: %d bench(es) did not run to their end:\n' "$0" "${#failed[@]}" >&2
    printf '  %s\n' "${failed[@]}" >&2
    exit 1
fi
