#pragma once
// The opening and the result lines the in-process benchmarks share: how many alternating runs the
// medians are of, and each measured piece of work against its baseline with the ratio and target.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// The number of runs (the first argument, else the environment's RUNS as the scripted benchmarks
// read it, else `fallback`), printed with the command.
inline int benchRuns(int argc, char** argv, int fallback = 15) {
    const char* fromEnvironment = std::getenv("RUNS");
    const char* given = argc > 1 ? argv[1] : fromEnvironment;
    const int runs = given != nullptr ? std::max(1, std::atoi(given)) : fallback;
    std::printf("command: %s %d (medians of %d alternating runs, in one process)\n", argv[0], runs, runs);
    return runs;
}

// One result line: the work's median beside its baseline's, their ratio and whether it met the
// target. Returns whether it did.
inline bool reportAgainstBaseline(const char* name, double ours, const char* baseline, double parse, double target) {
    const double ratio = ours / parse;
    const bool met = ratio <= target;
    std::printf("%-48s %9.3f ms   %s %9.3f ms   ratio %.2fx (target <= %gx: %s)\n", name, ours, baseline, parse,
                ratio, target, met ? "met" : "MISSED");
    return met;
}
