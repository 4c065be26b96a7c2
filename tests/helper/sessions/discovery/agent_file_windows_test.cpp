// A window of an agent's file as text: a character cut at an edge inside the file is dropped, and an
// ill-formed sequence anywhere else reads as U+FFFD, so one bad byte never hides the window.

#include <gtest/gtest.h>

#include "sessions/discovery/agent_files.h"

namespace {

TEST(AgentFileWindows, CutCharactersAreDroppedAndIllFormedOnesReadAsReplacements) {
    struct Case {
        std::string bytes;
        bool cutAtStart;
        bool cutAtEnd;
        std::string text;
    };
    const std::vector<Case> cases{
        {"caf\xC3\xA9", false, false, "caf\xC3\xA9"},
        {"\xA9 notes", true, false, " notes"},
        {"notes caf\xC3", false, true, "notes caf"},
        {"caf\xE9 notes", false, false, "caf\xEF\xBF\xBD notes"},
        {"a\xFF\xFE" "b", false, true, "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
        {"\xA9 a\xC0\xAF" "b caf\xC3", true, true, " a\xEF\xBF\xBD\xEF\xBF\xBD" "b caf"},
        {"a\xED\xA0\x80" "b", false, false, "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
        {"ends cut\xC3", false, false, "ends cut\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodedWindow(c.bytes, c.cutAtStart, c.cutAtEnd), c.text) << c.bytes;
}

}  // namespace
