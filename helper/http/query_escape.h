#pragma once
// Puts an identifier or the user's text into a route path or query. Letters, marks and numbers of
// any script stay as they are, so the server reads back exactly the text the user typed.

#include <string>
#include <string_view>

// Keeps letters, marks and numbers (any script) and "-", "_", ".", "~"; writes every other
// character as its UTF-8 bytes, "%" and two upper-case hexadecimal digits each. An ill-formed byte
// is escaped as U+FFFD, so text that is not well-formed UTF-8 never reaches a route unescaped.
std::string queryEscape(std::string_view text);
