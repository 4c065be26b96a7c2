// Reading and comparing the lowest-macOS version of an update.

#include "platform/os_version.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

// Turns a dotted version text into three numbers and compares them from major down to patch. A
// piece that does not parse is skipped, not counted as zero, so later pieces move up. Where no
// running version is known, the test passes without reading the text.
std::optional<long> decimalPiece(std::string_view piece) {
    if (piece.empty() || !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    long value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Digits too large for a long end in an error here, so such a piece is dropped too.
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

}  // namespace

OperatingSystemVersion requiredVersion(std::string_view text) {
    std::vector<long> numbers;
    // Counts accepted numbers, not pieces: "1..2.3.4" gives 1, 2 and 3, and the 4 is not read.
    while (numbers.size() < 3) {
        auto dot = text.find('.');
        if (auto number = decimalPiece(text.substr(0, dot))) numbers.push_back(*number);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    numbers.resize(3, 0);
    return {numbers[0], numbers[1], numbers[2]};
}

bool versionAtLeast(const OperatingSystemVersion& running, const OperatingSystemVersion& required) {
    if (running.major != required.major) return running.major > required.major;
    if (running.minor != required.minor) return running.minor > required.minor;
    return running.patch >= required.patch;
}

bool macOSAtLeast(std::string_view text) {
    auto running = runningMacOSVersion();
    return !running || versionAtLeast(*running, requiredVersion(text));
}
