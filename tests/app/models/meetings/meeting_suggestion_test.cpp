// Merge suggestions and their sides: rows without an id left out, counts read only from numbers,
// the evidence and side texts, and a side's line in both clock styles.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/meetings/meeting_suggestion.h"
#include "support-app/printers.h"

namespace {

// The text is set in as the value of "v" because a QJsonDocument takes just an object or an array
// at its root. That way a bare string, as in the id test below, can be handed to a decoder too.
// Text that does not parse leaves the document without an object, and the expectation then prints
// the text at fault.
JSONValue suggestionJson(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}");
    EXPECT_TRUE(document.isObject()) << json;
    return JSONValue::fromJson(document.object().value(QStringLiteral("v")));
}

MeetingSuggestion suggestionOf(const char* json) {
    // A row that does not decode fails the expectation but still yields a default suggestion, so
    // the caller goes on to its own checks without reading an empty optional.
    const std::optional<MeetingSuggestion> suggestion = MeetingSuggestion::decode(suggestionJson(json));
    EXPECT_TRUE(suggestion) << json;
    return suggestion.value_or(MeetingSuggestion());
}

MeetingSuggestionSide sideOf(const char* json) {
    const std::optional<MeetingSuggestionSide> side = MeetingSuggestionSide::decode(suggestionJson(json));
    EXPECT_TRUE(side) << json;
    return side.value_or(MeetingSuggestionSide());
}

TEST(MeetingSuggestionDecoding, needsANonEmptyStringId) {
    // Four ways to have no usable id: an empty string, a number, no such key, and a bare string
    // that looks like an id but is not an object.
    for (const char* json : {R"({"id":""})", R"({"id":12})", R"({"kind":"merge"})", R"("s_0123456789abcdef")"})
        EXPECT_FALSE(MeetingSuggestion::decode(suggestionJson(json))) << json;
    const MeetingSuggestion plain = suggestionOf(R"({"id":"s_1"})");
    // With nothing but an id the row falls back to kind "merge", state "open" and a count of 0,
    // and zero takes the plural "phrases".
    EXPECT_EQ(plain.kind, "merge");
    EXPECT_EQ(plain.suggestionState, "open");
    EXPECT_EQ(plain.headline(), "Same meeting?");
    EXPECT_EQ(plain.evidenceLine(), "Shares 0 phrases");
}

TEST(MeetingSuggestionDecoding, readsCountsOnlyFromNumbers) {
    // A fraction is cut off, not rounded: 2.9 gives 2. The text "3" is not converted and leaves
    // the count at 0.
    EXPECT_EQ(suggestionOf(R"({"id":"s_1","k1":2.9})").k1, 2);
    EXPECT_EQ(suggestionOf(R"({"id":"s_1","k1":"3"})").k1, 0);
    EXPECT_EQ(suggestionOf(R"({"id":"s_1","k1":1})").evidenceLine(), "Shares 1 phrase");
}

TEST(MeetingSuggestionDecoding, keepsOnlyValidSidesInOrder) {
    // Two of the five elements survive. The first has no kind, the second is a string although it
    // reads like a side's id, and the fourth has an empty kind.
    const MeetingSuggestion suggestion = suggestionOf(
        R"({"id":"s_1","sides":[{"id":"x"},"g2:abc",{"kind":"g2","id":"a"},{"kind":"","id":"b"},{"kind":"fireflies","id":"c"}]})");
    // This has to be an ASSERT, since at(0) and at(1) below need two elements.
    ASSERT_EQ(suggestion.sides.size(), 2);
    EXPECT_EQ(suggestion.sides.at(0).id(), "g2:a");
    EXPECT_EQ(suggestion.sides.at(1).id(), "fireflies:c");
    // A lone object is not taken for a list of one, even though it would be a valid side.
    EXPECT_TRUE(suggestionOf(R"({"id":"s_1","sides":{"kind":"g2","id":"a"}})").sides.isEmpty());
}

TEST(MeetingSuggestionTexts, headlineAndEvidenceByKind) {
    struct Case {
        const char* json;
        const char* headline;
        const char* evidence;
    };
    for (const Case& c : {
             // A split counts its spans and a merge its shared phrases. Spans of 0 and -1 both
             // drop the number, so the line never shows an empty or negative count.
             Case{R"({"id":"s","kind":"split","spans":1})", "Split from a longer recording", "1 span of one long recording"},
             Case{R"({"id":"s","kind":"split","spans":2})", "Split from a longer recording", "2 spans of one long recording"},
             Case{R"({"id":"s","kind":"split","spans":0})", "Split from a longer recording", "One long recording"},
             Case{R"({"id":"s","kind":"split","spans":-1})", "Split from a longer recording", "One long recording"},
             Case{R"({"id":"s","kind":"would_merge","k1":4})", "Would merge automatically", "Shares 4 phrases"},
         }) {
        const MeetingSuggestion suggestion = suggestionOf(c.json);
        EXPECT_EQ(suggestion.headline(), QString::fromUtf8(c.headline)) << c.json;
        EXPECT_EQ(suggestion.evidenceLine(), QString::fromUtf8(c.evidence)) << c.json;
    }
}

TEST(MeetingSuggestionSideTexts, titleShowsOnlyForAResolvedSide) {
    // The title is in the reply but goes unused until "resolved" is true; up to then the text is
    // built from the kind and the id. This id has 12 characters and appears whole, while the next
    // one has 13 and is cut to its last eight, "fghijklm".
    const MeetingSuggestionSide unresolved = sideOf(R"({"kind":"g2","id":"abcdefghijkl","title":"Standup"})");
    EXPECT_EQ(unresolved.displayTitle(), "G2 recording abcdefghijkl");
    EXPECT_EQ(unresolved.unresolvedNote(), "Not in the library");
    const MeetingSuggestionSide longId = sideOf(R"({"kind":"fireflies","id":"abcdefghijklm"})");
    EXPECT_EQ(longId.shortId(), "fghijklm");
    const MeetingSuggestionSide resolved = sideOf(R"({"kind":"g2","id":"a","resolved":true,"title":"Standup"})");
    EXPECT_EQ(resolved.displayTitle(), "Standup");
    EXPECT_FALSE(resolved.unresolvedNote());
    // The kind is matched with its case: "G2" is not "g2" and gets the other label.
    EXPECT_EQ(sideOf(R"({"kind":"G2","id":"a"})").kindLabel(), "Fireflies meeting");
}

TEST(MeetingSuggestionSideTexts, lineInBothClockStyles) {
    const MeetingSuggestionSide side =
        sideOf(R"({"kind":"g2","id":"a","date":"2026-03-05","time":"14:05","duration":"45 minutes","source":"imported"})");
    // A fixed locale keeps the month name and the AM/PM text the same on machines with other
    // settings.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(side.line(ClockStyle::twelveHour, english),
              QStringLiteral("Mar 5, 2026 \u00B7 2:05 PM \u00B7 45 minutes \u00B7 Brought in from Fireflies"));
    EXPECT_EQ(side.line(ClockStyle::twentyFourHour, english),
              QStringLiteral("Mar 5, 2026 \u00B7 14:05 \u00B7 45 minutes \u00B7 Brought in from Fireflies"));
    EXPECT_EQ(side.line(), side.line(ClockStyle::twentyFourHour));

    struct Case {
        const char* source;
        const char* line;
    };
    for (const Case& c : {Case{"kiv_operations", "In your meetings tree"},
                          Case{"standalone_recordings", "Recorded on this computer"}, Case{"elsewhere", "elsewhere"}}) {
        // Without a date, time or duration the line is the source text alone, with no separator
        // before it. The source is set on the decoded side, and a word without a text of its own,
        // "elsewhere", is shown as it is.
        MeetingSuggestionSide sourced = sideOf(R"({"kind":"g2","id":"a"})");
        sourced.source = QString::fromUtf8(c.source);
        EXPECT_EQ(sourced.line(ClockStyle::twelveHour), QString::fromUtf8(c.line));
    }
    EXPECT_EQ(sideOf(R"({"kind":"g2","id":"a"})").line(ClockStyle::twelveHour), "");
}

}  // namespace
