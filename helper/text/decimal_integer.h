#pragma once
// Whole numbers typed by people or sent as text by the server: an optional "+" or "-" and ASCII
// digits, nothing else (no spaces, no decimal point).

#include <cstdint>
#include <optional>
#include <string_view>

// The value, or nothing when the text does not read so or passes the signed 64-bit range.
std::optional<std::int64_t> signedDecimalInteger(std::string_view text);
