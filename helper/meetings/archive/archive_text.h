#pragma once
// Texts of the messages archive shared by its commands: the date that names an archived day, and
// the snippet of a keyword hit with the JSON of the server's stored chats cleaned away.

#include <string>
#include <string_view>

// Four ASCII digits, "-", two ASCII digits, "-", two ASCII digits, nothing else. Months and days
// are not range-checked; the server decides whether such a day exists.
bool isArchiveDateString(std::string_view text);

// The prose of a search snippet: what follows the last `"content": "`, with the keys, role values,
// braces, brackets and written-out line breaks of the stored chat JSON removed and runs of blanks
// folded. May be empty when the snippet held only such debris.
std::string cleanedSnippet(std::string text);
