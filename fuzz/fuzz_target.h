#pragma once
// A fuzz target is one function of the input bytes that feeds them to a parser of the product and
// checks the parser's own promises. The same function runs under libFuzzer (fuzz_main.cpp) and in
// the ordinary replay test of every input kept in fuzz/regressions and fuzz/corpus, so a fault the
// fuzzer once found stays guarded by `make test`.
//
//   KIV_FUZZ_TARGET(parse_bounded_json) {
//       const auto value = parseBoundedJSON(bytes);
//       KIV_FUZZ_PROMISE(!value || depthOf(*value) <= maximumJSONDepth);
//   }

#include <string_view>
#include <vector>

namespace kiv_fuzz {

using Entry = void (*)(std::string_view bytes);

struct Target {
    const char* name;
    Entry entry;
};

// Called once per target at start-up by KIV_FUZZ_TARGET; the value only anchors the registration.
bool registerTarget(const char* name, Entry entry);
// Every target linked into this program, in registration order.
const std::vector<Target>& targets();

// The input broke a promise: under libFuzzer the run stops and the input is saved; in the replay
// test the case fails and the target goes on.
void brokenPromise(const char* promise, const char* file, int line);

}  // namespace kiv_fuzz

#define KIV_FUZZ_PROMISE(condition) \
    ((condition) ? static_cast<void>(0) : ::kiv_fuzz::brokenPromise(#condition, __FILE__, __LINE__))

#define KIV_FUZZ_TARGET(name)                                                                             \
    static void kivFuzzTarget_##name(std::string_view bytes);                                            \
    [[maybe_unused]] static const bool kivFuzzRegistered_##name =                                        \
        ::kiv_fuzz::registerTarget(#name, kivFuzzTarget_##name);                                         \
    static void kivFuzzTarget_##name(std::string_view bytes)
