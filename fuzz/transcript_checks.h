#pragma once
// What every transcript reader promises of what it hands on: turns numbered in order, of the
// user or the assistant, in valid UTF-8 and clipped, and no credential split between two turns
// shown in the later one; titles and lines in valid UTF-8.

#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "sessions/rows/session_limits.h"
#include "sessions/discovery/transcript_parsing.h"
#include "text/redaction.h"
#include "text/unicode_text.h"

namespace kiv_fuzz {

// Read joined to the turn before it at a line break, as the search reads them, a turn shows no
// part of a credential that begins in the earlier one: what such a match takes of it is marks.
inline void checkNoCredentialFromTheTurnBefore(const std::string& before, const std::string& text) {
    const std::string joined = before + "\n" + text;
    const std::size_t join = before.size() + 1;
    for (const auto& [first, end] : secretStretches(joined)) {
        if (first >= join || end <= join) continue;
        std::string taken = joined.substr(join, end - join);
        for (std::size_t mark = taken.find(redactionMark); mark != std::string::npos; mark = taken.find(redactionMark)) {
            taken.erase(mark, redactionMark.size());
        }
        KIV_FUZZ_PROMISE(taken.empty());
    }
}

inline void checkClippedTurnText(const std::string& text) {
    KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(text));
    const std::string_view marker = "\n[truncated]";
    const std::string_view kept = std::string_view(text).ends_with(marker) ? std::string_view(text).substr(0, text.size() - marker.size())
                                                                           : std::string_view(text);
    KIV_FUZZ_PROMISE(unicode_text::fitsCharacters(kept, claudeTurnMaxChars));
}

inline void checkParsedTranscript(const ParsedTranscript& parsed, std::string_view file) {
    KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(parsed.title));
    KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(parsed.cwd));
    KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(parsed.sessionId));
    // Every turn, and every record left out, comes from a line of its own.
    const std::size_t lines = static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n')) + 1;
    KIV_FUZZ_PROMISE(parsed.turns.size() + static_cast<std::size_t>(parsed.omittedTools + parsed.omittedSidechain) <= lines);
    for (std::size_t index = 0; index < parsed.turns.size(); ++index) {
        const TranscriptTurn& turn = parsed.turns[index];
        KIV_FUZZ_PROMISE(turn.at("id") == std::to_string(index + 1));
        KIV_FUZZ_PROMISE(turn.at("role") == "user" || turn.at("role") == "assistant");
        checkClippedTurnText(turn.at("text"));
        KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(turn.at("timestamp")));
        if (index > 0) checkNoCredentialFromTheTurnBefore(parsed.turns[index - 1].at("text"), turn.at("text"));
    }
}

// One complete line of a transcript as a line reader delivers it.
inline void checkDeliveredLine(std::string_view line, std::string_view file) {
    KIV_FUZZ_PROMISE(!line.empty());
    KIV_FUZZ_PROMISE(line.find('\n') == std::string_view::npos);
    KIV_FUZZ_PROMISE(line.size() <= claudeTranscriptMaxLineBytes);
    KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(line));
    KIV_FUZZ_PROMISE(file.find(line) != std::string_view::npos);
}

}  // namespace kiv_fuzz

// One target per agent: the file written, read by the agent's parser, its promises checked.
#define KIV_FUZZ_TRANSCRIPT_TARGET(name, parser)                                                          \
    KIV_FUZZ_TARGET(name) {                                                                               \
        const auto file = ::kiv_fuzz::writeScratchFile(::kiv_fuzz::freshScratchFolder(), "t.jsonl", bytes); \
        ::kiv_fuzz::checkParsedTranscript(parser(file), bytes);                                           \
    }
