// What a walk could not read is told apart from what it found none of: a piece that throws is
// noted under its agent and the walk goes on, and the reply's message names every agent noted.

#include <gtest/gtest.h>

#include <stdexcept>

#include "sessions/discovery/unread_sources.h"

namespace {

TEST(UnreadSources, APieceThatFailsIsNotedAndTheWalkGoesOn) {
    UnreadSources unread;
    std::vector<std::string> walked;
    unread.read("claude", [&] { walked.push_back("claude"); });
    EXPECT_TRUE(unread.empty());
    EXPECT_EQ(unread.messageNote(), "");
    unread.read("codex", [&] { throw std::runtime_error("U_REGEX_STACK_OVERFLOW"); });
    unread.read("cursor", [&] { walked.push_back("cursor"); });
    EXPECT_EQ(walked, (std::vector<std::string>{"claude", "cursor"}));
    EXPECT_EQ(unread.providers(), std::vector<std::string>{"codex"});
    EXPECT_EQ(unread.messageNote(), "; the Codex sessions could not be read");
    UnreadSources more;
    more.note("cursor");
    more.note("claude");
    unread.add(more);
    EXPECT_EQ(unread.providers(), (std::vector<std::string>{"claude", "codex", "cursor"}));
    EXPECT_EQ(unread.messageNote(), "; the Claude, Codex and Cursor sessions could not be read");
    // What a time budget cut is said in other words.
    EXPECT_EQ(unread.messageNote(kCutForTime),
              "; the Claude, Codex and Cursor sessions were cut short: the search ran out of time");
}

}  // namespace
