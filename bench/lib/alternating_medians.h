#pragma once
// The timing the in-process benchmarks share.

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

// Medians of two pieces of work timed in alternation, so that a busy machine slows both alike.
inline std::pair<double, double> alternatingMedians(int runs, const std::function<void()>& first,
                                                    const std::function<void()>& second) {
    std::vector<double> firstTimes;
    std::vector<double> secondTimes;
    first();
    second();
    auto timed = [](const std::function<void()>& work) {
        const auto begin = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    };
    for (int run = 0; run < runs; ++run) {
        firstTimes.push_back(timed(first));
        secondTimes.push_back(timed(second));
    }
    std::sort(firstTimes.begin(), firstTimes.end());
    std::sort(secondTimes.begin(), secondTimes.end());
    return {firstTimes[firstTimes.size() / 2], secondTimes[secondTimes.size() / 2]};
}
