#include "text/decimal_integer.h"

#include <charconv>

std::optional<std::int64_t> signedDecimalInteger(std::string_view text) {
    const std::size_t signLength = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
    const std::string_view digits = text.substr(signLength);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    // std::from_chars reads a leading "-" but not a "+".
    const std::string_view number = text.starts_with('+') ? digits : text;
    std::int64_t parsed = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return parsed;
}
