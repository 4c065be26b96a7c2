// Every input kept for a fuzz target (fuzz/regressions/<target>: the ones that once crashed it or
// broke a promise; fuzz/corpus/<target>: its seeds) replayed through the target's own function,
// built with the usual compiler and sanitizers, so that a fault the fuzzer found stays fixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "support/build_tree.h"

namespace kiv_fuzz {

void brokenPromise(const char* promise, const char* file, int line) {
    ADD_FAILURE_AT(file, line) << "broken promise: " << promise;
}

}  // namespace kiv_fuzz

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> keptInputs(const std::string& target) {
    std::vector<fs::path> inputs;
    for (const char* kind : {"regressions", "corpus"}) {
        const fs::path folder = fs::path(kiv_build::fuzzFolder) / kind / target;
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public testing::TestWithParam<kiv_fuzz::Target> {};

TEST_P(FuzzReplay, EveryKeptInputKeepsTheTargetsPromises) {
    const std::vector<fs::path> inputs = keptInputs(GetParam().name);
    ASSERT_FALSE(inputs.empty()) << "no seed corpus in fuzz/corpus/" << GetParam().name;
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        GetParam().entry(fileBytes(input));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(kiv_fuzz::targets()),
                         [](const testing::TestParamInfo<kiv_fuzz::Target>& info) { return std::string(info.param.name); });

}  // namespace
