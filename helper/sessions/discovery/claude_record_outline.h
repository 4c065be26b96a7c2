#pragma once
// A Claude Code transcript line reduced, in one quick pass, to the members that the record rules
// read, so that a transcript of any length can be counted without building every record in full:
// tool output and long prose are checked as JSON and then passed over.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

// The line's outline when the line is one JSON object that the bounded parser accepts: its
// "type", "sessionId", "customTitle", "cwd", "gitBranch" and "isSidechain" as they are, a value of
// the same kind under "toolUseResult", and "message" reduced to its "content" whose texts keep
// only whether they are blank. Every member not named is left out. Nothing when the pass cannot
// be sure of the answer (a line that is no JSON, too deep or holds a number the parser may
// refuse); the caller then parses the line in full.
std::optional<nlohmann::json> claudeRecordOutline(std::string_view line);
