/*
 * Reads dropped counts out of a reply or cache into a map, and writes such a map back as JSON.
 * Reading is lenient: integers, floats and decimal strings each become an optional integer, and
 * droppedCount turns whatever stays unreadable into 0.
 */
#include "sessions/rows/dropped_counts.h"

#include <array>
#include <cmath>
#include <optional>

#include "json/reply_members.h"

namespace {

// noDroppedCounts spells out the same three keys, so a change here belongs there too.
constexpr std::array<const char*, 3> kDroppedKeys{"age", "limit", "oversized"};

// An optional sign and decimal digits only.
std::optional<std::int64_t> decimalInteger(const std::string& text) {
    size_t start = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    // Digits alone can still overflow: stoll throws out_of_range for "99999999999999999999", which
    // then reads as no count.
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::int64_t droppedCount(const nlohmann::json* value) {
    std::optional<std::int64_t> count;
    if (value == nullptr) {
        count = std::nullopt;
    } else if (value->is_number_integer()) {
        count = integerValue(*value);
    } else if (value->is_number_float()) {
        // The fraction is cut toward zero, so 2.9 counts as 2.
        const double number = value->get<double>();
        // Beyond the 64-bit range a count means nothing; it reads as none.
        if (std::isfinite(number) && std::fabs(number) < 9.2e18) count = static_cast<std::int64_t>(std::trunc(number));
    } else if (value->is_string()) {
        count = decimalInteger(value->get<std::string>());
    }
    // A boolean, null, array or object matched no branch above, so it ends as 0 here, as does a
    // negative such as -3.
    return std::max<std::int64_t>(0, count.value_or(0));
}

}  // namespace

DroppedCounts noDroppedCounts() { return {{"age", 0}, {"limit", 0}, {"oversized", 0}}; }

nlohmann::json droppedCountsJSON(const DroppedCounts& dropped) {
    nlohmann::json counts = nlohmann::json::object();
    for (const auto& [key, count] : dropped) counts[key] = count;
    return counts;
}

DroppedCounts agentSessionDroppedProjection(const nlohmann::json& listOrCache) {
    const nlohmann::json* dropped = objectMember(&listOrCache, "dropped");
    DroppedCounts counts;
    for (const char* key : kDroppedKeys) counts[key] = droppedCount(anyMember(dropped, key));
    return counts;
}
