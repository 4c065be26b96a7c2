#pragma once
// Splitting text into lines at every character that counts as a line break: LF, CR (a CR LF pair
// is one break), vertical tab, form feed, NEL (U+0085) and the Unicode line and paragraph
// separators (U+2028, U+2029). Works on UTF-8 bytes without ICU.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The non-empty lines of `text`, in order, without their breaks.
std::vector<std::string> nonEmptyLines(std::string_view text);
// Hands each non-empty line of `text` to `visit`, in order and without its break, until `visit`
// answers false; the lines are views into `text`, so a reader that stops early never splits the rest.
void forEachNonEmptyLine(std::string_view text, const std::function<bool(std::string_view line)>& visit);
