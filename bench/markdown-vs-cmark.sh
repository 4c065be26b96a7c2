#!/usr/bin/env bash
# Times the markdown parser beside cmark on the same generated 1 MB document, in the same run.
#
# usage: bench/markdown-vs-cmark.sh BUILD_DIR [RUNS]
#   BUILD_DIR holds the built kiv-markdown-bench and kiv-markdown-document (this script builds
#   nothing); RUNS (the argument, else the environment's RUNS) is the number of timed runs of
#   each program (default 21).
#
# Why whole processes: cmark is timed as its own program, so ours is too. `kiv-markdown-bench FILE`
# reads the file, parses the blocks and then the inline runs of every styled text (what a view
# does when it draws), and exits; `cmark FILE` reads, parses blocks and inlines, and writes HTML to
# /dev/null. Neither time has anything subtracted. The comparison leans against us, not for us:
# our process also loads QtCore (several megabytes of shared libraries that the application has
# loaded anyway), while cmark's rendering step is small next to its parsing. The runs alternate
# between the two programs, so that a busy machine slows both alike, and the medians are compared.
# The in-process median of the same work is printed as well, to show the parser's own share.
set -euo pipefail
source "$(dirname "$0")/lib/bench-tools.sh"
export LC_ALL=C # EPOCHREALTIME and awk then use "." as the decimal point

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 BUILD_DIR [RUNS]" >&2
    exit 2
fi
build_dir=$1
runs=${2:-${RUNS:-21}}

find_program() {
    local found
    found=$(find "$build_dir" -type f -name "$1" -perm -u+x -print -quit)
    if [[ -z "$found" ]]; then
        echo "$0: $1 is not in $build_dir; build the target $1 first" >&2
        exit 1
    fi
    echo "$found"
}

bench=$(find_program kiv-markdown-bench)
generator=$(find_program kiv-markdown-document)
cmark=$(bench_tool cmark)

document=$(mktemp /tmp/kiv-markdown-bench.XXXXXX.md)
trap 'rm -f "$document"' EXIT
"$generator" > "$document"

# Prints the wall time of one run of the command, in milliseconds.
time_once() {
    local start=$EPOCHREALTIME
    "$@" > /dev/null
    local end=$EPOCHREALTIME
    awk -v start="$start" -v end="$end" 'BEGIN { printf "%.3f\n", (end - start) * 1000 }'
}

median() {
    sort -n | awk '{ values[NR] = $1 } END { printf "%.2f", values[int((NR + 1) / 2)] }'
}

ours_command=("$bench" "$document")
cmark_command=("$cmark" "$document")

# One untimed run of each, so that both start from a warm page cache.
"${ours_command[@]}" > /dev/null
"${cmark_command[@]}" > /dev/null

ours_times=()
cmark_times=()
for ((run = 0; run < runs; run++)); do
    ours_times+=("$(time_once "${ours_command[@]}")")
    cmark_times+=("$(time_once "${cmark_command[@]}")")
done

ours_median=$(printf '%s\n' "${ours_times[@]}" | median)
cmark_median=$(printf '%s\n' "${cmark_times[@]}" | median)
in_process_median=$("$bench" "$document" --repeat "$runs")

echo "document:   $document ($(wc -c < "$document") bytes; $("$bench" "$document"))"
echo "runs:       $runs of each, alternating, whole-process wall time"
echo "ours:       ${ours_command[*]} > /dev/null"
echo "cmark:      ${cmark_command[*]} > /dev/null"
echo "ours median:  $ours_median ms"
echo "cmark median: $cmark_median ms"
awk -v ours="$ours_median" -v cmark="$cmark_median" \
    'BEGIN { printf "ratio ours/cmark: %.2f (below 1 means faster than cmark)\n", ours / cmark }'
echo "in-process median (blocks + inline runs, no process start): $in_process_median ms"
