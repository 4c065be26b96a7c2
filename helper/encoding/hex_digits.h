#pragma once
// Bytes as lower-case hexadecimal text, the form of every digest, token and identifier the
// helper writes.

#include <string>
#include <string_view>

// Two lower-case digits per byte, in order, no separator: "\x01\xab" gives "01ab".
std::string lowercaseHex(std::string_view bytes);
