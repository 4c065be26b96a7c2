#include "fuzz_target.h"

namespace kiv_fuzz {
namespace {

std::vector<Target>& registry() {
    static std::vector<Target> all;
    return all;
}

}  // namespace

bool registerTarget(const char* name, Entry entry) {
    registry().push_back({name, entry});
    return true;
}

const std::vector<Target>& targets() { return registry(); }

}  // namespace kiv_fuzz
