// Memory items, threads and search hits read out of the helper's context replies: fallbacks,
// subtitle lines, thread bodies and hit scores.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/memories/context_record.h"
#include "models/memories/context_search_hit.h"
#include "support-app/printers.h"

namespace {

// The object is returned by value, since the JSONValue it is read from is a temporary that ends
// with the return statement. Text that is not an object fails the expectation and leaves an empty
// object to read.
JSONObject contextObject(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    EXPECT_TRUE(document.isObject()) << json;
    return *JSONValue::fromJson(document.object()).objectValue();
}

// Days as written in the United States, in Berlin, whatever the machine's locale and zone.
const StampDayWriter usDaysInBerlin(QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone("Europe/Berlin"));

// Hits are decoded from elements of any kind, so the text goes under "v"; a bare "m1" or null
// could not be a document root.
JSONValue contextElement(const char* json) {
    return JSONValue::fromJson(QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}").object().value("v"));
}

TEST(ContextRecord, aLearningSourceWithOnlyIdAndSummaryTakesEveryOtherDefault) {
    // The summary becomes the title and nothing else: the body stays empty, since it does not
    // stand in for missing content.
    const ContextRecord record = ContextRecord::memory(contextObject(R"({"id": "m1", "summary": "Likes tea"})"), usDaysInBerlin);
    EXPECT_EQ(record, (ContextRecord{"m1", "Likes tea", "", "", "", std::nullopt, 0, false}));
}

TEST(ContextRecord, memoryTitleSubtitleAndBodyFollowTheirKeys) {
    struct Case {
        const char* json;
        const char* title;
        const char* subtitle;
        const char* body;
    };
    // The title is the summary if that is text, even empty text, then the content, then
    // "(untitled)"; numbers count as missing. For the subtitle, 23:30 UTC on 1 May is 01:30 on 2
    // May in Berlin, so the stamp shows the next day, while a bare day is not shifted. A stamp
    // that is no date, "x", is shown as it is. An empty type still counts as a part, which is why
    // the last subtitle starts with the separator.
    const Case cases[] = {
        {R"({"summary": "", "content": "Text"})", "", "", "Text"},
        {R"({"content": "Text"})", "Text", "", "Text"},
        {R"({})", "(untitled)", "", ""},
        {R"({"summary": 4, "content": 5})", "(untitled)", "", ""},
        // The day as the locale writes it, from a bare day or the server's stamp in the zone.
        {R"({"created_at": "2025-05-01"})", "(untitled)", "May 1, 2025", ""},
        {R"({"type": "note", "created_at": "2025-05-01T23:30:00Z"})", "(untitled)", "Note \u00B7 May 2, 2025", ""},
        // The server's kind reads as a label, not as its key.
        {R"({"type": "note"})", "(untitled)", "Note", ""},
        {R"({"type": "work_style"})", "(untitled)", "Work style", ""},
        {R"({"type": "", "created_at": "x"})", "(untitled)", " \u00B7 x", ""},
    };
    for (const Case& entry : cases) {
        const ContextRecord record = ContextRecord::memory(contextObject(entry.json), usDaysInBerlin);
        EXPECT_EQ(record.title, QString::fromUtf8(entry.title)) << entry.json;
        EXPECT_EQ(record.subtitle, QString::fromUtf8(entry.subtitle)) << entry.json;
        EXPECT_EQ(record.body, QString::fromUtf8(entry.body)) << entry.json;
    }
    const ContextRecord withPath =
        ContextRecord::memory(contextObject(R"({"id": "m", "created_at": "s", "filePath": "/ctx/memory/a.md"})"), usDaysInBerlin);
    EXPECT_EQ(withPath.filePath, "/ctx/memory/a.md");
    // The record keeps the stamp as it was sent; the locale's day goes into the subtitle alone.
    EXPECT_EQ(withPath.createdAt, "s");
    EXPECT_FALSE(ContextRecord::memory(contextObject(R"({"filePath": null})"), usDaysInBerlin).filePath);
}

TEST(ContextRecord, threadSubtitleCountsMeetingsShowsThreeTopicsAndOnlyABooleanResolves) {
    struct Case {
        const char* json;
        const char* subtitle;
        qint64 meetingCount;
        bool resolved;
    };
    // The count is stored as read but shown just when it is above zero: -3 is kept in meetingCount
    // and left out of the subtitle. The text "4" is not converted and 2.9 is cut to 2. The number
    // among the topics is skipped before three are taken, so the line reads "a, b, c" and not "a,
    // b". Neither the text "true" nor the number 1 resolves a thread.
    const Case cases[] = {
        {R"({"meeting_count": 1})", "1 meeting", 1, false},
        {R"({"meeting_count": 0})", "", 0, false},
        {R"({"meeting_count": -3})", "", -3, false},
        {R"({"meeting_count": "4"})", "", 0, false},
        {R"({"meeting_count": 2.9})", "2 meetings", 2, false},
        {R"({"topics": ["a", 3, "b", "c", "d", "e"]})", "a, b, c", 0, false},
        {R"({"is_resolved": true, "meeting_count": 3, "topics": ["x"]})", "3 meetings \u00B7 x \u00B7 resolved", 3,
         true},
        {R"({"is_resolved": "true"})", "", 0, false},
        {R"({"is_resolved": 1})", "", 0, false},
    };
    for (const Case& entry : cases) {
        const ContextRecord record = ContextRecord::thread(contextObject(entry.json));
        EXPECT_EQ(record.subtitle, QString::fromUtf8(entry.subtitle)) << entry.json;
        EXPECT_EQ(record.meetingCount, entry.meetingCount) << entry.json;
        EXPECT_EQ(record.isResolved, entry.resolved) << entry.json;
    }
    // A thread takes its title from "name", and its body does not fall back to that title.
    const ContextRecord untitled = ContextRecord::thread(contextObject(R"({"id": "t"})"));
    EXPECT_EQ(untitled.title, "(untitled)");
    EXPECT_EQ(untitled.body, "");
}

TEST(ContextRecord, threadBodyOfTheWorkedExample) {
    // Of the four updates one is left, trimmed; the blank one, the bare string and the one with a
    // number as content are dropped. Facts such as the target and the topics share a block with
    // single line breaks, and a blank line parts the blocks. One meeting is listed while the count
    // says three, hence "1 of 3".
    const ContextRecord record = ContextRecord::thread(contextObject(R"({
        "id": "t1", "name": "Launch",
        "manual_updates": [{"content": " Decided to ship in July "}, {"content": "  "}, "x", {"content": 3}],
        "target_date": "2025-07-01", "topics": ["pricing", "launch"], "meeting_count": 3,
        "meetings": [{"name": "Kickoff", "date": "2025-06-01"}]})"));
    EXPECT_EQ(record.body,
              "Decided to ship in July\n\nTarget: 2025-07-01\nTopics: pricing, launch\n\n"
              "Meetings (1 of 3)\n- 2025-06-01 Kickoff");
    EXPECT_EQ(record.subtitle, "3 meetings \u00B7 pricing, launch");
}

TEST(ContextRecord, threadBodyFactsAndSections) {
    struct Case {
        const char* json;
        const char* body;
    };
    // If one end of the seen range is missing or blank, a question mark takes its place. The body
    // lists all five topics, where the subtitle stops at three. Two of the four meetings have a
    // usable name, which matches the count of 2, so the heading has no "of"; with a count of 5 it
    // reads "2 of 5". A blank date leaves the name alone on its line. Section headings count the
    // entries that are left, so three stakeholders with one usable text give 1.
    const Case cases[] = {
        {R"({"last_seen": "2025-06-02"})", "Seen: ? to 2025-06-02"},
        {R"({"first_seen": "2025-01-01", "last_seen": " "})", "Seen: 2025-01-01 to ?"},
        {R"({"serves_goal": " Grow ", "topics": ["a", "b", "c", "d", "e"]})", "Goal: Grow\nTopics: a, b, c, d, e"},
        {R"({"meeting_count": 2, "meetings": [{"name": "A"}, {"name": " "}, {"date": "x"}, {"name": "B", "date": " "}]})",
         "Meetings (2)\n- A\n- B"},
        {R"({"meeting_count": 5, "meetings": [{"name": "A"}, {"name": "B"}]})", "Meetings (2 of 5)\n- A\n- B"},
        {R"({"stakeholders": [" Ana ", "", 4], "milestones": ["M1"], "sources": ["s.md"]})",
         "Stakeholders (1)\n- Ana\n\nMilestones (1)\n- M1\n\nSources (1)\n- s.md"},
        {R"({"manual_updates": [{"content": "one"}, {"content": "two"}]})", "one\n\ntwo"},
        {R"({"name": "only"})", ""},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(ContextRecord::thread(contextObject(entry.json)).body, QString::fromUtf8(entry.body)) << entry.json;
}

TEST(ContextRecord, threadStampPrefersLastSeenEvenWhenEmpty) {
    // An empty last_seen is still text and wins over created_at. A missing one, or a number as in
    // the third check, lets created_at through.
    EXPECT_EQ(ContextRecord::thread(contextObject(R"({"last_seen": "", "created_at": "c"})")).createdAt, "");
    EXPECT_EQ(ContextRecord::thread(contextObject(R"({"created_at": "c"})")).createdAt, "c");
    EXPECT_EQ(ContextRecord::thread(contextObject(R"({"last_seen": 5, "created_at": "c"})")).createdAt, "c");
}

TEST(ContextSearchHit, elementsWithoutAUsableIdGiveNoHit) {
    // The id must be non-empty text inside an object. The rule holds for both kinds of record, so
    // the loop tries each element as a memory and as a thread.
    for (const char* json : {R"("m1")", R"({"id": 7})", R"({"id": ""})", R"({"summary": "x"})", "null", "[]"}) {
        EXPECT_FALSE(ContextSearchHit::decode(QStringLiteral("memory"), contextElement(json), usDaysInBerlin)) << json;
        EXPECT_FALSE(ContextSearchHit::decode(QStringLiteral("thread"), contextElement(json), usDaysInBerlin)) << json;
    }
}

TEST(ContextSearchHit, aListKeepsTheHitsThatDecodeInTheirOrderWithTheirDays) {
    // The writer given to decodeList reaches the records within: the first stamp moves to 2 May in
    // Berlin, the bare day of the last element stays at 1 May.
    const QList<ContextSearchHit> hits = ContextSearchHit::decodeList(
        QStringLiteral("memory"),
        contextElement(R"([{"id": "b", "created_at": "2025-05-01T23:30:00Z"}, {"id": ""}, 7,
                           {"id": "a", "type": "note", "created_at": "2025-05-01"}])"),
        usDaysInBerlin);
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits.at(0).id(), "b");
    EXPECT_EQ(hits.at(0).record.subtitle, "May 2, 2025");
    EXPECT_EQ(hits.at(1).id(), "a");
    EXPECT_EQ(hits.at(1).record.subtitle, "Note \u00B7 May 1, 2025");
    // An object in place of a list gives no hits, although it would be a valid hit itself. The
    // call also shows that the day writer may be left out.
    EXPECT_TRUE(ContextSearchHit::decodeList(QStringLiteral("memory"), contextElement(R"({"id": "a"})")).isEmpty());
}

TEST(ContextSearchHit, scoresSnippetsAndTheKindOfRecord) {
    struct Case {
        const char* json;
        double score;
    };
    // A numeric "score" is final, even when it is lower: 0.1 stands against a semantic score of
    // 0.9. Without one, 0.7 for meaning is taken over 0.2 for keywords, and with no number at all
    // the score is 0. The text "0.5" is no number, so the keyword score of 0.3 is used.
    const Case cases[] = {
        {R"({"id": "a", "keywordScore": 0.4})", 0.4},
        {R"({"id": "a"})", 0},
        {R"({"id": "a", "keywordScore": 0.2, "semanticScore": 0.7})", 0.7},
        {R"({"id": "a", "score": 0.1, "semanticScore": 0.9})", 0.1},
        {R"({"id": "a", "score": "0.5", "keywordScore": 0.3})", 0.3},
    };
    // The result is dereferenced without a check, so a case added to the table needs a usable id.
    for (const Case& entry : cases)
        EXPECT_DOUBLE_EQ(ContextSearchHit::decode(QStringLiteral("memory"), contextElement(entry.json), usDaysInBerlin)->score,
                         entry.score)
            << entry.json;

    const std::optional<ContextSearchHit> thread = ContextSearchHit::decode(
        QStringLiteral("thread"),
        contextElement(R"({"id": "t", "name": "Launch", "snippet": "…ship…", "match": "both"})"), usDaysInBerlin);
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->id(), "t");
    EXPECT_EQ(thread->record.title, "Launch");
    EXPECT_EQ(thread->snippet, "…ship…");
    // The kind is matched with its case, so "Thread" is read as a memory. A memory has no use for
    // "name", which leaves it untitled, and a missing "match" becomes "keyword".
    const std::optional<ContextSearchHit> memory =
        ContextSearchHit::decode(QStringLiteral("Thread"), contextElement(R"({"id": "t", "name": "Launch"})"), usDaysInBerlin);
    EXPECT_EQ(memory->record.title, "(untitled)");
    EXPECT_EQ(memory->snippet, "");
    EXPECT_EQ(memory->match, "keyword");
}

TEST(ContextSearchHit, matchLabels) {
    // Two words have labels of their own, matched with their case; whatever else is sent,
    // "Semantic" and "BOTH" included, reads as a keyword match.
    const std::pair<const char*, const char*> labels[] = {{"both", "Keyword + meaning"}, {"semantic", "Meaning"},
                                                          {"keyword", "Keyword"},        {"Semantic", "Keyword"},
                                                          {"BOTH", "Keyword"},           {"other", "Keyword"}};
    for (const auto& [match, label] : labels) {
        ContextSearchHit hit;
        hit.match = QString::fromLatin1(match);
        EXPECT_EQ(hit.matchLabel(), QString::fromLatin1(label)) << match;
    }
}

}  // namespace
