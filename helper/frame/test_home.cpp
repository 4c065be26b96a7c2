/*
 * Reads numeric test settings from the environment, giving nothing, or the full scale of 1, unless
 * the test home is honoured.
 */
#include "frame/test_home.h"

#include <string_view>

namespace {

// An optional sign and decimal digits, nothing else; nothing beyond a million either side.
std::optional<long> wholeDecimal(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so `value` never passes 10,000,009 and cannot overflow,
        // however long the text is.
        if (value > 1'000'000) return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<long> honouredTestNumber(const Environment& environment, const std::string& key) {
    if (!honouredTestHome(environment)) return std::nullopt;
    auto text = environmentValue(environment, key);
    return text ? wholeDecimal(*text) : std::nullopt;
}

double testWindowScale(const Environment& environment) {
    auto percent = honouredTestNumber(environment, "KIV_CONTROL_TEST_WINDOW_PERCENT");
    // Zero and negative numbers fall back to the whole window too: "25" gives 0.25, but "0" and
    // "150" give 1.
    if (!percent || *percent < 1 || *percent > 100) return 1;
    return static_cast<double>(*percent) / 100;
}
