#pragma once
// What search by meaning says to the `claude` tool and how it reads the answer. The day lines are
// archived words, so they travel between two marker lines and are introduced as data, never as
// instructions; marker text is removed from everything placed in the prompt.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* semanticModel = "claude-haiku-4-5-20251001";
// The most days the prompt asks for, and the most items of the answer that are read.
inline constexpr std::size_t semanticMaxCandidates = 6;

inline constexpr std::string_view semanticDaysBeginMarker = "<<<ARCHIVE DAYS BEGIN>>>";
inline constexpr std::string_view semanticDaysEndMarker = "<<<ARCHIVE DAYS END>>>";

struct SemanticDay {
    std::string date;
    std::string summary;
};

// The whole prompt for the trimmed query and the days, without a line break at the end. Each day
// is one line "<date> :: <summary>": line breaks inside it become blanks, and marker text is
// removed from it and from the query.
std::string semanticPrompt(const std::string& query, const std::vector<SemanticDay>& days);

// The text from the first "[" through the "]" that balances it (brackets inside JSON strings
// counted like any other), or nothing when there is no "[" or the text ends first.
std::optional<std::string> firstJSONArray(std::string_view text);
