#pragma once
// Trimming "white space and line breaks" (Unicode White_Space: the space separators, line and
// paragraph separators, U+0009-U+000D and U+0085) looking only at the two ends of the text and
// without ICU. Child output of up to 64 MiB is trimmed with this, and a command runner must not
// fail because ICU cannot be loaded. Every part of the helper trims with this.

#include <string>
#include <string_view>

// Takes the text by value so that a large one is trimmed where it lies.
std::string trimWhitespaceAndNewlines(std::string text);

// Trimming white space but not line breaks (the tab and the Unicode space separators), as for
// folder paths typed into an environment value.
std::string trimWhitespace(std::string text);

// Trimming the ASCII space and tab only, as machine-written fields (event stream lines, tool
// columns) are padded.
std::string_view trimmedSpacesAndTabs(std::string_view text);
