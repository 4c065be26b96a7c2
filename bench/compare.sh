#!/usr/bin/env bash
# Every bench of bench/benches with the tree's release build and with BASE's, side by side in one
# session: BASE's release build is made in a worktree of its own beside the tree's
# (<tree>-base-<commit>, kept for the next comparison), then each bench runs ROUNDS times with each
# build, alternately (BASE first in odd rounds, the tree first in even ones), so that a machine's
# drift slows both alike; last, each figure's median over the rounds for both builds and their
# ratio (the tree's over BASE's). Closing notes quote this output.
#
# The tree's bench scripts run for both builds: they generate the same inputs and ask the same
# questions of either helper, so only the build differs. An in-process bench is BASE's own program,
# built from BASE's sources; a bench BASE has no program for is named as missing there. A bench that
# fails with either build is named and the comparison goes on; the run then ends with status 1.
#
# usage: bench/compare.sh BASE   (a commit)
#   ROUNDS sets the rounds (default 2); BENCH_SMOKE=1 compares smoke runs (bench/lib/bench-list.sh),
#   whose figures only show that the comparison runs; BENCH_MATCH (an extended regular expression)
#   keeps only the entries of bench/benches it matches, for a comparison of a few figures.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/bench-list.sh
base=$(git rev-parse --verify "${1:?usage: compare.sh BASE}^{commit}")
rounds=${ROUNDS:-2}
[[ -z ${BENCH_SMOKE:-} ]] || bench_smoke_settings
unset ROUNDS
tree=$(pwd)
base_tree=$(dirname "$tree")/$(basename "$tree")-base-$(git rev-parse --short=8 "$base")
work=$(mktemp -d /tmp/kiv-bench-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The bench programs a tree's Makefile builds for make bench.
bench_targets() {
    make -C "$1" -s --no-print-directory -f Makefile -f <(printf 'print-bench-targets:\n\t@echo $(BENCH_TARGETS)\n') \
        print-bench-targets
}

if [[ ! -d $base_tree ]]; then
    git worktree add --detach "$base_tree" "$base" >/dev/null
fi
git -C "$base_tree" checkout -q --detach "$base"
echo "base: $(git log -1 --format='%h %s' "$base") (built in $base_tree)"
echo "tree: $(git log -1 --format='%h %s' HEAD)$(git diff --quiet HEAD || echo ' (with uncommitted changes)')"
for side in "$base_tree" "$tree"; do
    make -C "$side" --no-print-directory build-release TARGETS="$(bench_targets "$side")" >"$work/build.log" 2>&1 ||
        { cat "$work/build.log" >&2; echo "$0: the release build of $side failed" >&2; exit 1; }
done

failed=0
index=0
while IFS= read -r entry; do
    index=$((index + 1))
    echo "== $entry"
    for round in $(seq 1 "$rounds"); do
        order=(base tree)
        (( round % 2 == 1 )) || order=(tree base)
        for side in "${order[@]}"; do
            [[ $side == base ]] && build=$base_tree/build/release || build=$tree/build/release
            read -r -a words <<<"$(bench_command "$entry" "$build")"
            output=$work/$index-$side-$round.out
            if [[ ${words[0]} != bench/* && ! -x ${words[0]} ]]; then
                echo "missing" >"$output"
            elif ! "${words[@]}" </dev/null >"$output" 2>&1; then
                echo "failed" >>"$output"
            fi
        done
    done
    python3 - "$work" "$index" "$rounds" <<'PY' || failed=1
import statistics, subprocess, sys

work, index, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
figures = {"base": {}, "tree": {}}
broken = []
for side in figures:
    for round in range(1, rounds + 1):
        text = open(f"{work}/{index}-{side}-{round}.out", encoding="utf-8", errors="replace").read()
        status = text.rstrip().rsplit("\n", 1)[-1]
        if status in ("missing", "failed"):
            name = "BASE" if side == "base" else "the tree"
            broken.append(f"  {'no program in' if status == 'missing' else 'failed with'} {name} (round {round})")
            if status == "failed":
                broken.append("    " + "\n    ".join(text.rstrip().split("\n")[-6:]))
            continue
        found = subprocess.run([sys.executable, "bench/lib/figures.py"], input=text, capture_output=True,
                               text=True, check=True).stdout
        for line in found.splitlines():
            key, label, number, unit = line.split("\t")
            figures[side].setdefault(key, (label, unit, []))[2].append(float(number))
rows = []
for key, (label, unit, values) in figures["tree"].items():
    if key not in figures["base"]:
        continue
    base, tree = statistics.median(figures["base"][key][2]), statistics.median(values)
    ratio = f"{tree / base:.2f}x" if base != 0 else "-"
    rows.append((label, f"{base:g} {unit}".strip(), f"{tree:g} {unit}".strip(), ratio))
if rows:
    width = min(72, max(len(row[0]) for row in rows))
    print(f"  {'figure':<{width}}  {'BASE':>12}  {'tree':>12}  tree/BASE")
    for label, base, tree, ratio in rows:
        print(f"  {label[:width]:<{width}}  {base:>12}  {tree:>12}  {ratio:>9}")
for line in broken:
    print(line)
sys.exit(1 if any("failed with" in line for line in broken) else 0)
PY
done < <(bench_entries | grep -E -- "${BENCH_MATCH:-.}")
exit "$failed"
