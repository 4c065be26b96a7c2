#pragma once
// The HTTP/1.1 text rules both transports share: what a request head may carry without a caller's
// text splitting it, and how a response header line is kept in a response head.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/http_transfer.h"

// A method that is an HTTP token, header names that are tokens, and values with no CR, LF or NUL,
// which would let a caller's text start a header or a request of its own.
bool isSafeRequestHead(std::string_view method, const std::vector<std::pair<std::string, std::string>>& headers);

// Keeps one "Name: value" line of a response head: the name in lower case, the value trimmed, a
// repeated header's values joined with ", ". A line without a colon is skipped.
void keepResponseHeaderLine(HTTPResponseHead& head, std::string_view line);

// The text in lower case (ASCII).
std::string lowercaseASCII(std::string_view text);
