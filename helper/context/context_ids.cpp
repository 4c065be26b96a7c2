#include "context/context_ids.h"

#include <algorithm>

#include "text/unicode_text.h"

namespace {

constexpr std::size_t kEntityIDMaximumCharacters = 200;

}  // namespace

bool validLearningEventID(std::string_view text) {
    constexpr std::string_view prefix = "evt_";
    if (text.size() != prefix.size() + 16 || !text.starts_with(prefix)) return false;
    return std::all_of(text.begin() + prefix.size(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool validEntityID(std::string_view text) {
    if (text.empty()) return false;
    // Control characters are all single bytes in UTF-8, so a byte test finds every one of them.
    if (std::any_of(text.begin(), text.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 32 || byte == 127;
        })) {
        return false;
    }
    return unicode_text::graphemeCount(text) <= kEntityIDMaximumCharacters;
}
