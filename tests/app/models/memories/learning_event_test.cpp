// Learning events read out of "context-learning" replies: what gives an event, the defaults, the
// applies-to items, labels, subtitles, both stamps and the coverage order.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/memories/learning_coverage.h"
#include "models/memories/learning_event.h"
#include "support-app/printers.h"

namespace {

// A fragment may be a bare number, string or null, so it is parsed as the value of "v" inside an
// object and then taken out again. This way the root is an object whatever the case under test
// holds. A malformed fragment yields a null document, which fails the check below and leaves an
// undefined value.
JSONValue learningJson(const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson("{\"v\":" + json + "}");
    // EXPECT and not ASSERT, because a fatal gtest assertion returns void and cannot stand in a
    // function that returns a value.
    EXPECT_TRUE(document.isObject()) << json.constData();
    return JSONValue::fromJson(document.object().value("v"));
}

// Decodes a fragment that must give an event. When it gives none, the failure is recorded with the
// JSON and a default event is returned, so the caller's comparisons go on without reading an empty
// optional.
LearningEvent learningEventOf(const QByteArray& json) {
    std::optional<LearningEvent> event = LearningEvent::decode(learningJson(json));
    EXPECT_TRUE(event) << json.constData();
    return event.value_or(LearningEvent{});
}

TEST(LearningEvent, onlyANonEmptyStringEventIdGivesAnEvent) {
    // The five cases are an id of another kind, an empty id, an object with no id, and two values
    // that are no objects at all.
    for (const char* json : {R"({"event_id": 42})", R"({"event_id": ""})", R"({"title": "x"})", R"("evt")", "null"})
        EXPECT_FALSE(LearningEvent::decode(learningJson(json))) << json;
}

// The expected event is a default-constructed one with only its id set, so the decoder's defaults
// must agree with the struct's own.
TEST(LearningEvent, anEventIdAloneTakesEveryDefault) {
    LearningEvent expected;
    expected.id = QStringLiteral("evt_1");
    EXPECT_EQ(learningEventOf(R"({"event_id": "evt_1"})"), expected);
    // The comparison above would hold for whatever text the struct starts with, so these checks
    // pin the words themselves.
    EXPECT_EQ(expected.title, QStringLiteral("(untitled)"));
    EXPECT_EQ(expected.scope, QStringLiteral("unknown"));
    EXPECT_EQ(expected.engine, QStringLiteral("unknown"));
}

TEST(LearningEvent, fieldsOfAnotherKindCountAsMissingAndEmptyStringsStay) {
    // One row mixes both rules. The empty title is a string and stays empty, while the number in
    // scope gives "unknown", the number in ts gives an empty string, and the text "3" gives no
    // ordinal.
    const LearningEvent event = learningEventOf(
        R"({"event_id": "e", "title": "", "scope": 3, "ts": 1700000000, "ordinal": "3", "target": "x"})");
    EXPECT_EQ(event.title, QString());
    EXPECT_EQ(event.scope, QStringLiteral("unknown"));
    EXPECT_EQ(event.ts, QString());
    EXPECT_FALSE(event.ordinal);
    EXPECT_EQ(event.targetKind, QString());
    // Null is not a string, so unlike "" it brings the default title back.
    EXPECT_EQ(learningEventOf(R"({"event_id": "e", "title": null})").title, QStringLiteral("(untitled)"));
    // Ordinals are cut towards zero: 3.9 gives 3 and -3.9 gives -3, where rounding down would give
    // -4.
    EXPECT_EQ(learningEventOf(R"({"event_id": "e", "ordinal": 3.9})").ordinal, 3);
    EXPECT_EQ(learningEventOf(R"({"event_id": "e", "ordinal": -3.9})").ordinal, -3);
}

TEST(LearningEvent, outcomeIsAStringOrAnObjectsResultAndName) {
    struct Case {
        const char* outcome;
        std::optional<QString> result;
        std::optional<QString> name;
    };
    // A string outcome fills only the result. An object fills result and name independently, so a
    // name can stand without a result, and the number 7 fills neither.
    const Case cases[] = {
        {R"("kept")", QStringLiteral("kept"), std::nullopt},
        {R"({"result": "pass", "name": "eval"})", QStringLiteral("pass"), QStringLiteral("eval")},
        {R"({"name": "eval"})", std::nullopt, QStringLiteral("eval")},
        {"7", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The outcome is spliced in as raw JSON, so a string case has to bring its own quotes.
        const LearningEvent event = learningEventOf(QByteArray(R"({"event_id": "e", "outcome": )") + c.outcome + "}");
        EXPECT_EQ(event.outcome, c.result) << c.outcome;
        EXPECT_EQ(event.outcomeName, c.name) << c.outcome;
    }
}

TEST(LearningEvent, appliesToKeepsStringsAndLabelledObjectsInOrder) {
    // Of seven items four stay. "a" and the empty string pass as they are, 3 is dropped, a name is
    // joined with its cadence, and a path serves when there is no name. An empty name does not
    // fall back to "/y", so that object is dropped, as is {}.
    const LearningEvent event = learningEventOf(R"({"event_id": "e", "applies_to": [
        "a", "", 3, {"name": "Daily brief", "cadence": "daily"}, {"path": "/x"}, {"name": "", "path": "/y"}, {}]})");
    EXPECT_EQ(event.appliesTo,
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("Daily brief \u00B7 daily"),
                           QStringLiteral("/x")}));
}

TEST(LearningEvent, sourceRefsAndDetailKeepOnlyObjectsAndStringBodies) {
    const LearningEvent withRefs = learningEventOf(R"({"event_id": "e", "source_refs": [{}, "s"], "detail": {}})");
    // Stops the test here when the list is empty, since first() needs at least one element.
    ASSERT_EQ(withRefs.sourceRefs.size(), 1);
    EXPECT_EQ(withRefs.sourceRefs.first(), LearningSourceRef{});
    // An empty object still counts as a detail. Comparing the optional with a value would fail if
    // it were empty, so this checks presence and defaults at once.
    EXPECT_EQ(withRefs.detail, LearningEventDetail{});
    EXPECT_FALSE(learningEventOf(R"({"event_id": "e", "detail": "d"})").detail);
    const LearningEvent withBodies =
        learningEventOf(R"({"event_id": "e", "detail": {"bodies": ["a", 1, null, "b"], "future": 1,
                             "logged_times": 2}})");
    ASSERT_TRUE(withBodies.detail);
    // The number and the null vanish without leaving gaps, so "b" moves up to second place.
    EXPECT_EQ(withBodies.detail->bodies, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The number 1 is not taken as a true flag or any other set value.
    EXPECT_FALSE(withBodies.detail->future);
    EXPECT_EQ(withBodies.detail->loggedTimes, 2);
}

TEST(LearningEvent, kindLabelGlyphAndStoreLabelFollowTheirTables) {
    struct Case {
        const char* json;
        const char* label;
        const char* glyph;
        const char* store;
    };
    // Known words go through a table: "git_versions" becomes "Skill versions". Words outside it
    // show as they are, as "imported" and "notes" do, with the "sparkles" glyph for the type. A
    // missing type reads "Event" and a missing store "unknown store". In the first case the
    // target's kind decides the label.
    const Case cases[] = {
        {R"({"event_id": "e", "event_type": "captured", "target": {"kind": "task-proposal"}})", "Task proposal",
         "checklist", "unknown store"},
        {R"({"event_id": "e", "event_type": "promotable", "store": "git_versions"})", "Promotable pattern", "lightbulb",
         "Skill versions"},
        {R"({"event_id": "e", "event_type": "imported", "store": "notes"})", "imported", "sparkles", "notes"},
        {R"({"event_id": "e", "event_type": "reopened", "store": "bot_memory"})", "Reopened", "arrow.clockwise",
         "Bot memory"},
        {R"({"event_id": "e"})", "Event", "sparkles", "unknown store"},
    };
    for (const Case& c : cases) {
        const LearningEvent event = learningEventOf(c.json);
        EXPECT_EQ(event.kindLabel(), QString::fromUtf8(c.label)) << c.json;
        EXPECT_EQ(event.kindGlyph(), QString::fromUtf8(c.glyph)) << c.json;
        EXPECT_EQ(event.storeLabel(), QString::fromUtf8(c.store)) << c.json;
    }
}

TEST(LearningEvent, rowSubtitleLeavesOutEmptyPartsAndARepeatedEngine) {
    struct Case {
        const char* json;
        const char* subtitle;
    };
    // In the first case scope and engine are equal and appear once. An empty scope and stamp leave
    // only "local", with no stray separator. In the last both default to "unknown", which again
    // appears once.
    const Case cases[] = {
        {R"({"event_id": "e", "scope": "global", "engine": "global", "ts": "2024-05-06T07:08:09Z"})",
         "global \u00B7 2024-05-06 07:08"},
        {R"({"event_id": "e", "scope": "", "engine": "local", "ts": ""})", "local"},
        {R"({"event_id": "e", "ts": "2024-05-06"})", "unknown \u00B7 2024-05-06"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(learningEventOf(c.json).rowSubtitle(), QString::fromUtf8(c.subtitle)) << c.json;
}

TEST(LearningEvent, shortStampCountsUserPerceivedCharacters) {
    // Fifteen characters are one too few for a stamp up to the minute, so even the T stays.
    EXPECT_EQ(LearningEvent::shortStamp(QStringLiteral("2024-05-06T07:0")), QStringLiteral("2024-05-06T07:0"));
    // From sixteen characters on, the text is cut to sixteen and its T becomes a space.
    EXPECT_EQ(LearningEvent::shortStamp(QStringLiteral("2024-05-06T07:08")), QStringLiteral("2024-05-06 07:08"));
    EXPECT_EQ(LearningEvent::shortStamp(QStringLiteral("2023-11-14T22:13:20.000Z")),
              QStringLiteral("2023-11-14 22:13"));
    // Fifteen letters with marks are fifteen characters, though more code units: kept whole.
    const QString marked = QString(QStringLiteral("e\u0301")).repeated(15);
    EXPECT_EQ(LearningEvent::shortStamp(marked), marked);
    // The sixteenth character is the T, so it turns into the space and "xyz" is cut off.
    EXPECT_EQ(LearningEvent::shortStamp(marked + QStringLiteral("Txyz")), marked + u' ');
}

TEST(LearningEvent, stampReadsTextsAndSecondsOrMillisecondsInUtc) {
    struct Case {
        const char* json;
        std::optional<QString> stamp;
    };
    // Numbers up to 100000000000 are seconds and larger ones milliseconds, so one step across the
    // limit moves the result from the year 5138 to 1973. Zero, negatives, empty text, other kinds
    // and a number far beyond any date give no stamp.
    const Case cases[] = {
        {"1700000000", QStringLiteral("2023-11-14 22:13")},
        {"1700000000000", QStringLiteral("2023-11-14 22:13")},
        {"100000000000", QStringLiteral("5138-11-16 09:46")},
        {"100000000001", QStringLiteral("1973-03-03 09:46")},
        {R"("2024-05-06T07:08:09Z")", QStringLiteral("2024-05-06 07:08")},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {R"("")", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"{}", std::nullopt},
        {"1e300", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LearningEvent::stamp(learningJson(c.json)), c.stamp) << c.json;
}

TEST(LearningCoverage, keepsObjectStoresSortedByCodePoint) {
    // The text under eval_scores is no object and gives no row. A missing state reads "unknown",
    // and bot_memory comes first although the reply names it second.
    const QList<LearningCoverage> rows = LearningCoverage::list(learningJson(
        R"({"review_ledger": {"state": "ok", "count": 12}, "bot_memory": {"count": 3}, "eval_scores": "x"})"));
    EXPECT_EQ(rows, (QList<LearningCoverage>{{QStringLiteral("bot_memory"), QStringLiteral("unknown"), 3},
                                             {QStringLiteral("review_ledger"), QStringLiteral("ok"), 12}}));
    EXPECT_TRUE(LearningCoverage::list(learningJson("[]")).isEmpty());
}

// The escaped bytes are the UTF-8 forms of U+1F600 and U+FF5E. By code point FF5E is the smaller,
// so the emoji must come last.
TEST(LearningCoverage, aKeyBeyondTheBasicPlaneSortsAfterOneBelowIt) {
    // UTF-16 order would put the emoji's surrogates (D83D) before U+FF5E.
    const QList<LearningCoverage> rows =
        LearningCoverage::list(learningJson("{\"\xF0\x9F\x98\x80\": {}, \"\xEF\xBD\x9E\": {}, \"a\": {}}"));
    QStringList stores;
    for (const LearningCoverage& row : rows) stores << row.store;
    EXPECT_EQ(stores, (QStringList{QStringLiteral("a"), QStringLiteral("\uFF5E"), QString::fromUcs4(U"\U0001F600")}));
}

}  // namespace
