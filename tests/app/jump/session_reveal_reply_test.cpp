/*
 * Checks how a jump reply is read from a JSON object when fields are absent, of another JSON type
 * or out of range: each field falls back alone, to no value or to a default, instead of spoiling
 * the whole reply. One test runs a table over the process id, the other reads the text fields.
 */
#include <gtest/gtest.h>

#include "jump/session_reveal_dispatch.h"
#include "support-app/printers.h"

namespace {

TEST(SessionRevealReplyRead, TakesOnlyValuesOfTheirOwnKind) {
    const struct {
        const char* name;
        JSONValue pid;
        // A number is cut, so 4200.9 gives 4200, but 2147483648 is 2^31, one past a signed 32-bit
        // id, and must give none rather than wrap to a negative.
        std::optional<ProcessID> expected;
    } rows[] = {
        {"a process id", JSONValue(4200), 4200},
        {"a fraction is cut toward zero", JSONValue(4200.9), 4200},
        {"text is no number", JSONValue("4200"), std::nullopt},
        {"null", JSONValue(nullptr), std::nullopt},
        {"zero names no process", JSONValue(0), std::nullopt},
        {"a negative id names a group", JSONValue(-4200), std::nullopt},
        {"beyond a process id's range", JSONValue(2147483648.0), std::nullopt},
        {"a flag", JSONValue(true), std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SessionRevealReply::read({{"pid", row.pid}}).pid, row.expected) << row.name;
}

TEST(SessionRevealReplyRead, AMissingOrMistypedOpenModeReadsAsApp) {
    EXPECT_EQ(SessionRevealReply::read({}).openMode, QStringLiteral("app"));
    EXPECT_EQ(SessionRevealReply::read({{"openMode", JSONValue(nullptr)}}).openMode, QStringLiteral("app"));
    EXPECT_EQ(SessionRevealReply::read({{"openMode", JSONValue(3)}}).openMode, QStringLiteral("app"));
    // An unknown string passes through with its case kept; the default replaces only what is no
    // string.
    EXPECT_EQ(SessionRevealReply::read({{"openMode", "Chat"}}).openMode, QStringLiteral("Chat"));
    const SessionRevealReply reply = SessionRevealReply::read(
        {{"app", "/opt/cursor/cursor"}, {"bundleId", JSONValue(7)}, {"procStart", "Wed Dec 16 01:05:09 2026"}});
    EXPECT_EQ(reply.app, QStringLiteral("/opt/cursor/cursor"));
    EXPECT_EQ(reply.bundleId, std::nullopt);
    EXPECT_EQ(reply.procStart, QStringLiteral("Wed Dec 16 01:05:09 2026"));
    EXPECT_EQ(reply.path, std::nullopt);
}

}  // namespace
