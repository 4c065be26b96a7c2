// Times the depth-bounded JSON parse (`parseBoundedJSON`, what reads every record, cache and
// loopback reply) beside the library's plain `nlohmann::json::parse` of the same text, medians of
// alternating runs in one process, over 1, 4 and 16 MiB (a smoke run: 1 and 4) of:
//   1. small objects, one array of session-row-like members (a long list or cache);
//   2. nested arrays, one array of blocks nested 200 deep (within the depth bound).
// Target: at most 1.5 times the plain parse at every size, and linear: the time per MiB at 16 MiB
// at most 1.5 times that at 1 MiB.
// usage: kiv-json-parse-bench [RUNS]   (default: the environment's RUNS, else 15)

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "alternating_medians.h"
#include "bench_report.h"
#include "kiv_common/bounded_input.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr double kTarget = 1.5;
constexpr int kNesting = 200;

// One array of `element` repeated until the text holds about `bytes` bytes.
std::string arrayOf(const std::string& element, std::size_t bytes) {
    std::string text = "[";
    text.reserve(bytes + element.size() + 2);
    while (text.size() + element.size() + 1 < bytes) {
        if (text.size() > 1) text += ',';
        text += element;
    }
    return text + "]";
}

std::string smallObjects(std::size_t bytes) { return arrayOf(R"({"id":"a1b2","alive":true,"n":7})", bytes); }

std::string nestedArrays(std::size_t bytes) {
    return arrayOf(std::string(kNesting, '[') + "1" + std::string(kNesting, ']'), bytes);
}

// Keeps the optimiser from dropping the work.
volatile std::size_t sink = 0;

// Compares the two parses of one shape at each size; returns whether every target was met.
bool compare(int runs, const char* shape, std::string (*make)(std::size_t)) {
    std::printf("%s:\n", shape);
    bool met = true;
    double firstPerMiB = 0;
    double lastPerMiB = 0;
    // A smoke run (BENCH_SMOKE) parses the two smaller sizes only.
    const std::vector<std::size_t> sizes = std::getenv("BENCH_SMOKE") != nullptr ? std::vector<std::size_t>{1, 4}
                                                                                   : std::vector<std::size_t>{1, 4, 16};
    for (const std::size_t mebibytes : sizes) {
        const std::string text = make(mebibytes * kMiB);
        const auto [bounded, plain] = alternatingMedians(
            runs, [&] { sink = sink + parseBoundedJSON(text).value_or(nullptr).size(); },
            [&] { sink = sink + nlohmann::json::parse(text).size(); });
        const std::string name = "  parseBoundedJSON, " + std::to_string(mebibytes) + " MiB";
        met = reportAgainstBaseline(name.c_str(), bounded, "plain parse", plain, kTarget) && met;
        lastPerMiB = bounded / static_cast<double>(mebibytes);
        if (mebibytes == 1) firstPerMiB = lastPerMiB;
    }
    const double growth = lastPerMiB / firstPerMiB;
    const bool linear = growth <= kTarget;
    std::printf("  per MiB: %.3f ms at 1 MiB, %.3f ms at %zu MiB, growth %.2fx (target <= %gx: %s)\n", firstPerMiB,
                lastPerMiB, sizes.back(), growth, kTarget, linear ? "met" : "MISSED");
    return met && linear;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = benchRuns(argc, argv);
    compare(runs, "small objects", smallObjects);
    compare(runs, "nested arrays, 200 deep", nestedArrays);
    return 0;
}
