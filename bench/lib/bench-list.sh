# The list of benchmarks (bench/benches) and the settings of a smoke run, shared by bench/run.sh and
# bench/compare.sh. Source it after `set -euo pipefail`; it only defines functions.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The list's entries, one a line, as written: {build} stands for a build folder, {bin} for its bin
# folder.
bench_entries() {
    sed -e '/^#/d' -e '/^[[:space:]]*$/d' "$bench_root/bench/benches"
}

# bench_command ENTRY BUILD: the entry's command with BUILD (absolute) in place of {build} and its
# bin folder in place of {bin}.
bench_command() {
    local command=${1//\{bin\}/$2/bin}
    echo "${command//\{build\}/$2}"
}

# A smoke run: every benchmark a few runs, the idle programs watched for seconds, and the smallest
# inputs where a bench has sizes (BENCH_SMOKE), so that a bench that cannot run to its end is seen;
# its figures mean nothing.
bench_smoke_settings() {
    export BENCH_SMOKE=1 RUNS=3 WARMUP=3 SECONDS_MEASURED=3
}

# bench_figure_count OUTPUT_FILE: how many figures a bench printed (bench/lib/figures.py).
bench_figure_count() {
    python3 "$bench_root/bench/lib/figures.py" <"$1" | wc -l
}
