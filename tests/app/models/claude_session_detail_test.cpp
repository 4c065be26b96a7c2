// A session's transcript detail: turns, the refusal of an empty detail, counts and subtitles.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/claude_session_detail.h"
#include "support-app/printers.h"

namespace {

// Checks how a session's transcript detail is decoded from JSON and how its subtitle is worded.
// The detailFrom helper parses a literal and hands the object to ClaudeSessionDetail::decode,
// whose optional result is empty when the detail is refused. The plain tests cover which turns are
// kept, the fallbacks for missing members and the refusals, while the parameterised suite compares
// subtitle() for one JSON text per case.
std::optional<ClaudeSessionDetail> detailFrom(const char* json) {
    // Text that fails to parse becomes an empty object here, so a typing mistake in a literal
    // looks like a detail without members, not like a parse error.
    return ClaudeSessionDetail::decode(JSONValue::fromJson(QJsonDocument::fromJson(json).object()));
}

TEST(ClaudeSessionDetail, keepsReadableTurnsInOrder) {
    // Four of the seven entries survive: t4 has an empty text, t5 has none and "plain" is not an
    // object. A numeric id does not cost the last entry its place.
    const auto detail = detailFrom(R"({"turns": [{"id": "t1", "role": "assistant", "text": "hi", "timestamp": "x"},
        {"role": "system", "text": "sys"}, {"role": "Assistant", "text": "cap"}, {"id": "t4", "text": ""},
        {"id": "t5"}, "plain", {"id": 9, "text": "numeric id"}], "path": "/ignored"})");
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->turns.size(), 4);
    EXPECT_EQ(detail->turns.at(0).id, QStringLiteral("t1"));
    EXPECT_FALSE(detail->turns.at(0).isUser());
    EXPECT_EQ(detail->turns.at(0).timestamp, QStringLiteral("x"));
    // Only the exact role "assistant" is not the user's: "system" and the capitalised "Assistant"
    // both count as user turns.
    EXPECT_TRUE(detail->turns.at(1).isUser());
    EXPECT_TRUE(detail->turns.at(2).isUser());
    // A turn without an id is given a generated one, 36 characters long and in upper case, which
    // is the length of a UUID without braces.
    EXPECT_EQ(detail->turns.at(1).id.size(), 36);
    EXPECT_EQ(detail->turns.at(1).id, detail->turns.at(1).id.toUpper());
    EXPECT_NE(detail->turns.at(1).id, detail->turns.at(2).id);
    EXPECT_EQ(detail->title, QStringLiteral("Claude session"));
    EXPECT_EQ(detail->provider, QStringLiteral("claude"));
    // With no totalTurns in the JSON, the count is that of the kept turns, 4, not of the 7
    // entries.
    EXPECT_EQ(detail->totalTurns, 4);

    // Decoding the same id-less turn twice gives two identities.
    const auto again = detailFrom(R"({"turns": [{"text": "a"}]})");
    const auto twice = detailFrom(R"({"turns": [{"text": "a"}]})");
    EXPECT_NE(again->turns.at(0).id, twice->turns.at(0).id);
}

TEST(ClaudeSessionDetail, needsATurnOrACopyText) {
    EXPECT_FALSE(detailFrom(R"({"title": "T", "turns": []})"));
    EXPECT_FALSE(detailFrom(R"({"title": "T", "turns": [{"text": ""}], "copyText": ""})"));
    EXPECT_FALSE(ClaudeSessionDetail::decode(JSONValue(QStringLiteral("x"))));
    // A "turns" member that is not a list reads as no turns, and a non-empty copyText alone is
    // enough for a detail.
    const auto copyOnly = detailFrom(R"({"copyText": "brief", "turns": "no list"})");
    ASSERT_TRUE(copyOnly);
    EXPECT_TRUE(copyOnly->turns.isEmpty());
    EXPECT_EQ(copyOnly->totalTurns, 0);
}

TEST(ClaudeSessionDetail, readsNumbersAndFlagsStrictly) {
    EXPECT_EQ(detailFrom(R"({"copyText": "c", "totalTurns": 12.0})")->totalTurns, 12);
    // A fraction is cut, not rounded, so 2.7 gives 2. The text "9" below is no number, and the
    // count falls back to the single turn.
    EXPECT_EQ(detailFrom(R"({"copyText": "c", "totalTurns": 2.7})")->totalTurns, 2);
    EXPECT_EQ(detailFrom(R"({"turns": [{"text": "a"}], "totalTurns": "9"})")->totalTurns, 1);
    EXPECT_FALSE(detailFrom(R"({"copyText": "c", "truncated": 1, "windowed": "true"})")->truncated);
}

struct SubtitleCase {
    const char* name;
    const char* json;
    const char* subtitle;
};

class ClaudeSessionSubtitle : public testing::TestWithParam<SubtitleCase> {};

TEST_P(ClaudeSessionSubtitle, reads) {
    const auto detail = detailFrom(GetParam().json);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->subtitle(), QString::fromUtf8(GetParam().subtitle));
}

// The folder shown is the last part of cwd, with a trailing slash ignored ("/Users/me/src/app/"
// gives "app") and "/" kept whole. Three turns out of a total of 230, marked truncated, read "last
// 3 of 230 turns". An omittedSidechain count adds nothing to the line, unlike omittedTools.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClaudeSessionSubtitle,
    testing::Values(
        SubtitleCase{"codexTruncated",
                     R"({"provider": "codex", "cwd": "/Users/me/src/app/", "branch": "main", "truncated": true,
                         "totalTurns": 230, "omittedTools": 12, "copyText": "c",
                         "turns": [{"text": "1"}, {"text": "2"}, {"text": "3"}]})",
                     "Codex · app · main · last 3 of 230 turns · tools omitted"},
        SubtitleCase{"claudeOneTurnWindowed", R"({"copyText": "c", "totalTurns": 1, "windowed": true, "omittedSidechain": 4})",
                     "Claude · 1 turn · large session · earlier turns skipped"},
        SubtitleCase{"zeroTurns", R"({"copyText": "c", "totalTurns": 0})", "Claude · 0 turns"},
        SubtitleCase{"localShowsAsClaude", R"({"provider": "local", "cwd": "/", "copyText": "c", "totalTurns": 2})",
                     "Claude · / · 2 turns"},
        SubtitleCase{"cursorBareFolder", R"({"provider": "cursor", "cwd": "proj", "copyText": "c", "totalTurns": 3})",
                     "Cursor · proj · 3 turns"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
