// libFuzzer's entry for a program built from exactly one target file: every input goes to it, and
// a broken promise aborts, so that libFuzzer reports it like a crash and saves the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_target.h"

namespace kiv_fuzz {

void brokenPromise(const char* promise, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, promise);
    std::abort();
}

}  // namespace kiv_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kiv_fuzz::Entry entry = [] {
        if (kiv_fuzz::targets().size() != 1) {
            std::fprintf(stderr, "a fuzz program links exactly one target, this one has %zu\n", kiv_fuzz::targets().size());
            std::abort();
        }
        return kiv_fuzz::targets().front().entry;
    }();
    entry(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
