#pragma once
// Base64 as records and credentials use it: standard RFC 4648 text with padding for stored bytes,
// read back strictly so that damaged record files are refused, and unpadded base64url for nonces.

#include <optional>
#include <string>
#include <string_view>

namespace base64 {

// "+" and "/" alphabet, "=" padding, one line.
std::string encode(std::string_view bytes);

// The exact inverse of encode: nothing for a character outside the alphabet (line breaks and
// spaces included), a length that is not a multiple of four, misplaced or surplus "=", or
// non-zero bits left over in the last character (so each byte string has exactly one text).
std::optional<std::string> decode(std::string_view text);

// "-" and "_" alphabet without "=" padding, safe in headers and URLs.
std::string encodeURLUnpadded(std::string_view bytes);

}  // namespace base64
