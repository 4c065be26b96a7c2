// Reading the activity-reply reply and the number, cursor and dot rules, as tables of cases.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "models/status/activity_section.h"
#include "models/status/activity_signals.h"
#include "support-app/printers.h"

namespace {

// Gives the members a string source, without which the reply would drop the mark, so that a case
// need spell out just the member it is about.
JSONObject markWith(const JSONObject& members) {
    JSONObject mark{{"source", "server"}};
    for (auto entry = members.cbegin(); entry != members.cend(); ++entry) mark.insert(entry.key(), entry.value());
    return mark;
}

TEST(ActivitySignalsTest, onlyObjectsWithAStringSourceBecomeMarks) {
    // Three of the seven entries must fall out: speakers has no source, the source of meetings is
    // a number, and legend is text rather than an object. An empty source is still a string, so
    // memories stays, and unknown shows that a mark needs nothing beyond its source.
    const ActivitySignals reply({
        {"messages", markWith({{"needsYou", JSONValue(2.9)}, {"newest", "2024-05-01T12:00:00Z"}})},
        {"speakers", JSONObject{{"needsYou", JSONValue(4)}}},
        {"meetings", JSONObject{{"source", JSONValue(3)}, {"needsYou", JSONValue(4)}}},
        {"memories", JSONObject{{"source", ""}, {"needsYou", "3"}}},
        {"tasks", markWith({{"inboxIDs", JSONArray{"a", JSONValue(1), "b"}}})},
        {"unknown", markWith({})},
        {"legend", "Number = needs you"},
    });
    // The keys are expected in alphabetical order, not in the order written above.
    EXPECT_EQ(reply.marks().keys(), (QStringList{"memories", "messages", "tasks", "unknown"}));
    // 2.9 is cut to 2, not rounded to 3.
    EXPECT_EQ(reply.mark("messages")->needsYou, 2);
    EXPECT_EQ(reply.mark("messages")->newest, "2024-05-01T12:00:00Z");
    EXPECT_EQ(reply.mark("memories")->needsYou, std::nullopt) << "a count written as text is no count";
    // The number between the two ids is skipped without spoiling the rest of the list.
    EXPECT_EQ(reply.mark("tasks")->inboxIDs, (QStringList{"a", "b"}));
    EXPECT_EQ(reply.legend(), "Number = needs you");
    EXPECT_EQ(ActivitySignals(JSONObject{{"legend", JSONValue(1)}}).legend(), "");
}

TEST(ActivitySignalsTest, numbersFollowTheSectionRules) {
    struct Case {
        const char* key;
        JSONValue needsYou;
        qint64 unseen;
        std::optional<qint64> number;
    };
    // For messages the number is needsYou alone: 5 with 9 unseen stays 5, and 0 with 3 unseen
    // shows nothing. For tasks the unseen count is added, and a missing needsYou counts as 0: 4
    // and 1 give 5. A result of zero or less shows no number, so -5 and 2, which make -3, give
    // none.
    const Case cases[] = {
        {"messages", JSONValue(0), 3, std::nullopt},   {"messages", JSONValue(-1), 0, std::nullopt},
        {"messages", JSONValue(5), 9, 5},              {"tasks", JSONValue(), 2, 2},
        {"tasks", JSONValue(0), 0, std::nullopt},      {"tasks", JSONValue(4), 1, 5},
        {"tasks", JSONValue(-5), 2, std::nullopt},     {"tasks", JSONValue(), 0, std::nullopt},
    };
    for (const Case& entry : cases) {
        JSONObject mark{{"source", "s"}};
        // A null in the table means that the key is left out of the mark, so those rows test a
        // missing needsYou and not a null one.
        if (entry.needsYou.kind() != JSONValue::Kind::null) mark.insert("needsYou", entry.needsYou);
        const ActivitySignals reply({{entry.key, mark}});
        EXPECT_EQ(reply.number(entry.key, entry.unseen), entry.number) << entry.key << " " << entry.unseen;
    }
    EXPECT_EQ(ActivitySignals().number("messages"), std::nullopt) << "no mark, no number";
}

TEST(ActivitySignalsTest, cursorsAreUsableOnlyWithADateNoLaterThanTomorrow) {
    // A fixed instant keeps the results independent of the day the test runs. Tomorrow is 2 May
    // here, so midnight of that day still passes and 3 May does not.
    const QDateTime now(QDate(2024, 5, 1), QTime(22, 0), QTimeZone::utc());
    struct Case {
        std::optional<QString> cursor;
        bool usable;
    };
    const Case cases[] = {
        {"2024-05-01", true},          {"2024-05-01T09:30:00Z", true}, {"2024-05-02T00:00:00Z", true},
        {"2024-05-03", false},         {"2024-5-01T00", false},        {"2024-05-0", false},
        {std::nullopt, false},         {"abcd-ef-gh", false},
        // Numeric characters pass the shape test, but sort after every ASCII date.
        {QString::fromUtf8("٢٠٢٤-٠٥-٠١"), false},
    };
    for (const Case& entry : cases) {
        const std::optional<QString> valid = ActivitySignals::validCursor(entry.cursor, now);
        EXPECT_EQ(valid.has_value(), entry.usable) << entry.cursor.value_or("(absent)").toStdString();
        if (entry.usable) {
            EXPECT_EQ(valid, entry.cursor) << "the whole cursor comes back";
        }
    }
}

TEST(ActivitySignalsTest, theDotComparesStampsAsText) {
    // The tenth character decides, 2 against 1, so the time of day and the greater length of the
    // second stamp play no part.
    EXPECT_TRUE(ActivitySignals::hasNewer(QString("2024-05-02"), QString("2024-05-01T23:59:59Z")));
    EXPECT_FALSE(ActivitySignals::hasNewer(QString("2024-05-01"), QString("2024-05-01")));
    // A missing or empty cursor means nothing was seen yet, so any real stamp is newer. An empty
    // or missing stamp is not newer even then.
    EXPECT_TRUE(ActivitySignals::hasNewer(QString("2024-05-01"), std::nullopt));
    EXPECT_TRUE(ActivitySignals::hasNewer(QString("2024-05-01"), QString("")));
    EXPECT_FALSE(ActivitySignals::hasNewer(QString(""), std::nullopt));
    EXPECT_FALSE(ActivitySignals::hasNewer(std::nullopt, std::nullopt));
}

TEST(ActivitySectionTest, rawValuesMatchExactlyAndKeepTheirOrder) {
    EXPECT_EQ(allActivitySections.size(), 7u);
    EXPECT_EQ(allActivitySections.front(), ActivitySection::messages);
    EXPECT_EQ(allActivitySections.back(), ActivitySection::tasks);
    for (const ActivitySection section : allActivitySections)
        EXPECT_EQ(activitySectionFromRawValue(sectionRawValue(section)), section);
    // Neither case nor surrounding spaces are evened out before the lookup.
    for (const char* other : {"Messages", " messages", "home", ""})
        EXPECT_EQ(activitySectionFromRawValue(other), std::nullopt) << other;
    EXPECT_EQ(sectionTitle(ActivitySection::threads), "Threads");
    EXPECT_EQ(sectionIcon(ActivitySection::threads), "point.3.connected.trianglepath.dotted");
    EXPECT_EQ(sectionTint(ActivitySection::sessions).red, sectionTint(ActivitySection::sessions).green);
    EXPECT_EQ(sectionSummary(ActivitySection::memories), "Browse the durable context your Kiv can recall.");
}

}  // namespace
