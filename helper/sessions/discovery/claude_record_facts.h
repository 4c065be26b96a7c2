#pragma once
// What the Claude Code record rules read of one transcript line, taken either from the parsed
// record or, for a transcript of any length, in one quick pass over the line that checks it as
// JSON in UTF-8 and passes over tool output and long prose without building anything.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct ClaudeRecordFacts {
    // The string members, "" when absent or not a string.
    std::string type;
    std::string sessionId;
    std::string customTitle;
    std::string cwd;
    std::string gitBranch;
    // "isSidechain" is true.
    bool sidechain = false;
    // "toolUseResult" is present, whatever its value.
    bool toolUseResult = false;
    // "message" is an object whose content carries prose (claudeMessageText gives a text).
    bool prose = false;

    friend bool operator==(const ClaudeRecordFacts&, const ClaudeRecordFacts&) = default;
};

ClaudeRecordFacts claudeRecordFacts(const nlohmann::json& record);

// The same facts of a line that the bounded parser reads as one JSON object, into `facts` (whose
// strings keep their storage from line to line). False when the pass cannot be sure (a line that
// is no JSON object, is not UTF-8, is too deep, or holds a number the parser may refuse): the
// caller then parses the line in full. Any line may be given: the pass never takes one the
// parser refuses.
bool scanClaudeRecordFacts(std::string_view line, ClaudeRecordFacts& facts);
