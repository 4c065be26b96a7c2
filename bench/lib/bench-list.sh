# The list of benchmarks (bench/benches) and the settings of a smoke run, shared by bench/run.sh and
# bench/compare.sh. Source it after `set -euo pipefail`; it only defines functions.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# bench_commands BUILD: the list's commands, one a line, with {build} as BUILD and {bin} as its bin
# folder (both absolute).
bench_commands() {
    local build bin
    build=$(cd "$1" && pwd) bin=$build/bin
    sed -e '/^#/d' -e '/^[[:space:]]*$/d' -e "s|{bin}|$bin|g" -e "s|{build}|$build|g" "$bench_root/bench/benches"
}

# A smoke run: every benchmark a few runs over its smallest inputs, the idle programs watched for
# seconds, so that a bench that cannot run to its end is seen; its figures mean nothing.
bench_smoke_settings() {
    export BENCH_SMOKE=1 RUNS=3 WARMUP=3 SECONDS_MEASURED=3
}

# bench_figure_count OUTPUT_FILE: how many figures a bench printed (bench/lib/figures.py).
bench_figure_count() {
    python3 "$bench_root/bench/lib/figures.py" <"$1" | wc -l
}
