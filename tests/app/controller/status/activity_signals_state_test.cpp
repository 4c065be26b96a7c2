// The activity marks on the model: loading with its minute of reuse, the queue of sections opened
// before the first reply (kept across a failed load), and the cursors and seen inbox entries kept
// in the preferences.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

// Fixture for the activity marks. Tests load a scripted reply, open sections and then read three
// things: the dot or number shown, the values stored in the preferences, and the version counter
// that rises when an opening is recorded.
class ActivitySignalsStateTest : public ControllerFixture {
protected:
    ActivitySignalsState& marks() { return model().activitySignals(); }

    // Forced by default, because a second load within the minute would otherwise reuse the first
    // answer and leave no request to reply to.
    void load(const JSONObject& details, bool force = true) {
        marks().loadActivitySignals(force);
        answer("activity-signals", ScriptedHelperRunner::success(details));
    }

    // Builds a tasks mark from a source plus the given fields; with no extra fields the mark
    // exists but has neither a needs-you count nor an inbox.
    static JSONObject tasksMark(const JSONObject& extra) {
        JSONObject mark{{"source", "tasks.md"}};
        for (auto entry = extra.cbegin(); entry != extra.cend(); ++entry) mark.insert(entry.key(), entry.value());
        return mark;
    }
};

TEST_F(ActivitySignalsStateTest, unforcedLoadsReuseAFreshAnswerAndFailuresKeepTheLastSignals) {
    load({{"legend", "Number = needs you"}});
    EXPECT_EQ(helper.request(latestCall("activity-signals")).timeoutSeconds, 45);
    // At 59 seconds the first answer is still fresh, so the unforced load sends nothing and the
    // count stays at 1.
    clock.advance(59);
    marks().loadActivitySignals(false);
    EXPECT_EQ(callsOf("activity-signals"), 1);
    // Forcing skips the age check and makes the second call, whose failure sets the error but
    // leaves the earlier signals readable.
    marks().loadActivitySignals(true);
    answer("activity-signals", refusal("Server stopped"));
    EXPECT_EQ(marks().activitySignals->value().legend(), "Number = needs you");
    EXPECT_EQ(marks().activitySignalsError.get(), "Server stopped");
    EXPECT_TRUE(desktop.log.lines.contains("activity-signals: failed: Server stopped"));
    // Now 60 seconds have passed since the success but just 1 since the failure. A third call
    // therefore shows that age is measured from the last good answer.
    clock.advance(1);
    marks().loadActivitySignals(false);
    EXPECT_EQ(callsOf("activity-signals"), 3) << "the failure stamped no time, so the first answer is a minute old";
    answer("activity-signals", ScriptedHelperRunner::success({}));
    // A successful load clears the error left by the failed one.
    EXPECT_FALSE(marks().activitySignalsError.get());
}

TEST_F(ActivitySignalsStateTest, sectionsOpenedBeforeTheFirstReplyAreMarkedWhenItArrives) {
    // Opening the same section twice before any reply checks that the queue holds it once: the
    // version later goes from 0 to 1, not to 2.
    marks().markActivityOpened(ActivitySection::meetings);
    marks().markActivityOpened(ActivitySection::meetings);
    // Nothing is recorded yet, since without a reply there is no stamp to store as the cursor.
    EXPECT_EQ(marks().activityCursorVersion.get(), 0);
    EXPECT_FALSE(marks().activityDot(ActivitySection::meetings));
    // The reply's arrival works off the queue, storing its newest stamp as the cursor, so the
    // section shows no dot although its content was new.
    load({{"meetings", JSONObject{{"source", "library"}, {"newest", "2025-03-14T08:00:00Z"}}}});
    EXPECT_EQ(preferences.stringValue("activityCursor.meetings"), "2025-03-14T08:00:00Z");
    EXPECT_EQ(marks().activityCursorVersion.get(), 1) << "queued once";
    EXPECT_FALSE(marks().activityDot(ActivitySection::meetings));
}

TEST_F(ActivitySignalsStateTest, theDotFollowsTheStoredCursorAndANewerStamp) {
    // This cursor is a day older than the stamp in the reply, so the section has news and shows
    // its dot.
    preferences.setString("activityCursor.messages", "2025-03-13T10:00:00Z");
    preferences.setString("activityCursor.threads", "2099-01-01");  // future-dated: not usable
    // The threads stamp is far older than the stored 2099 cursor, yet the dot shows because that
    // cursor is ignored. The empty speakers stamp gives nothing to compare and so no dot.
    load({{"messages", JSONObject{{"source", "s"}, {"newest", "2025-03-14T08:00:00Z"}}},
          {"threads", JSONObject{{"source", "s"}, {"newest", "2025-03-01"}}},
          {"speakers", JSONObject{{"source", "s"}, {"newest", ""}}}});
    EXPECT_TRUE(marks().activityDot(ActivitySection::messages));
    EXPECT_TRUE(marks().activityDot(ActivitySection::threads));
    EXPECT_FALSE(marks().activityDot(ActivitySection::speakers));
    EXPECT_FALSE(marks().activityDot(ActivitySection::tasks)) << "no mark, no dot";
    marks().markActivityOpened(ActivitySection::messages);
    EXPECT_FALSE(marks().activityDot(ActivitySection::messages));
}

TEST_F(ActivitySignalsStateTest, openingTasksMarksItsInboxSeenSortedAndDropsThatShareOfTheNumber) {
    preferences.setArray(ActivitySignalsState::seenInboxKey, QVariantList{"c"});
    // The number adds the needs-you count to the inbox entries not yet seen: 2 plus a and b makes
    // 4, as c is already in the seen list.
    load({{"tasks", tasksMark({{"needsYou", JSONValue(2)}, {"inboxIDs", JSONArray{"b", "a", "c"}}})}});
    EXPECT_EQ(marks().activityNumber(ActivitySection::tasks), 4);
    // Opening stores the inbox as seen in sorted order, whatever order the reply used. No unseen
    // entry is left, so the number falls from 4 to 2.
    marks().markActivityOpened(ActivitySection::tasks);
    EXPECT_EQ(preferences.stringArrayValue(ActivitySignalsState::seenInboxKey), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(marks().activityNumber(ActivitySection::tasks), 2) << "the needs-you share stays";

    // This tasks mark has no inbox; opening it must raise the version without wiping the seen list
    // stored before.
    load({{"tasks", tasksMark({})}, {"legend", "x"}});
    const qint64 version = marks().activityCursorVersion.get();
    marks().markActivityOpened(ActivitySection::tasks);
    EXPECT_EQ(marks().activityCursorVersion.get(), version + 1) << "an empty inbox still counts as opened";
    EXPECT_EQ(preferences.stringArrayValue(ActivitySignalsState::seenInboxKey), (QStringList{"a", "b", "c"}));
    marks().markActivityOpened(ActivitySection::messages);
    EXPECT_EQ(marks().activityCursorVersion.get(), version + 1) << "a section without a mark changes nothing";
}

TEST_F(ActivitySignalsStateTest, openingStoresTheSectionsNewestStampAsItsCursorWhateverWasStoredBefore) {
    // An absent storedBefore means no cursor is stored. The newest stamp is a JSON value so that a
    // row can also supply a wrong type.
    struct CursorCase {
        const char* what;
        std::optional<QString> storedBefore;
        JSONValue newest;
        bool dotBefore;
        std::optional<QString> storedAfter;
    };
    // In the second row the cursor of 15 March is past the stamp of 14 March, so there is no dot,
    // and opening still moves the cursor back to the 14th. The last two rows have no usable stamp
    // and keep the old cursor.
    const CursorCase cases[] = {
        {"no cursor yet", std::nullopt, JSONValue("2025-03-14T08:00:00Z"), true, "2025-03-14T08:00:00Z"},
        {"an older stamp still replaces a newer cursor", "2025-03-15T10:00:00Z", JSONValue("2025-03-14"), false,
         "2025-03-14"},
        {"a damaged cursor counts as none", "2025-3-01T00", JSONValue("2025-03-14"), true, "2025-03-14"},
        {"a cursor dated after tomorrow counts as none", "2999-01-01", JSONValue("2025-03-14"), true, "2025-03-14"},
        {"an empty stamp stores nothing", "2025-03-01", JSONValue(""), false, "2025-03-01"},
        {"a stamp of another type stores nothing", "2025-03-01", JSONValue(20250314.0), false, "2025-03-01"},
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The preferences outlive a row, so the cursor stored by the previous one has to go first.
        preferences.remove("activityCursor.memories");
        if (c.storedBefore) preferences.setString("activityCursor.memories", *c.storedBefore);
        load({{"memories", JSONObject{{"source", "context-status"}, {"newest", c.newest}}}});
        EXPECT_EQ(marks().activityDot(ActivitySection::memories), c.dotBefore);
        // The version keeps rising over the rows, so each is checked against its own starting
        // value. It goes up by one even where no cursor is stored.
        const qint64 version = marks().activityCursorVersion.get();
        marks().markActivityOpened(ActivitySection::memories);
        EXPECT_EQ(preferences.stringValue("activityCursor.memories"), c.storedAfter);
        EXPECT_EQ(marks().activityCursorVersion.get(), version + 1);
        EXPECT_FALSE(marks().activityDot(ActivitySection::memories));
    }
}

TEST_F(ActivitySignalsStateTest, theQueueOfEarlyOpensOutlivesAFailedFirstLoad) {
    // Two different sections wait in the queue while the first load fails; both must still be
    // there for the load that succeeds.
    marks().markActivityOpened(ActivitySection::tasks);
    marks().markActivityOpened(ActivitySection::messages);
    marks().loadActivitySignals(true);
    answer("activity-signals", refusal("Unauthorized"));
    EXPECT_FALSE(marks().activitySignals.get());
    EXPECT_EQ(marks().activityNumber(ActivitySection::tasks), std::nullopt) << "no numbers before the first signals";

    // The number among the texts makes the whole stored list unusable, so z does not reappear in
    // the result.
    preferences.setArray(ActivitySignalsState::seenInboxKey, QVariantList{"z", 1});
    // Both queued sections are recorded by this one reply, which takes the version from 0 to 2.
    load({{"tasks", tasksMark({{"inboxIDs", JSONArray{"t2", "t1"}}})},
          {"messages", JSONObject{{"source", "recent-messages"}, {"newest", "2025-03-14T08:00:00Z"}}}});
    EXPECT_EQ(marks().activityCursorVersion.get(), 2);
    EXPECT_EQ(preferences.stringArrayValue(ActivitySignalsState::seenInboxKey), (QStringList{"t1", "t2"}))
        << "a seen list that is not all text reads as empty";
    EXPECT_EQ(preferences.stringValue("activityCursor.messages"), "2025-03-14T08:00:00Z");
    // With no needs-you count and both inbox entries seen there is nothing to count, and that
    // reads as no number instead of 0.
    EXPECT_EQ(marks().activityNumber(ActivitySection::tasks), std::nullopt);
}

}  // namespace

namespace {

// Decodes the shared golden reply in place of a hand-built one, so a change in its field names or
// shape shows up here.
TEST_F(ActivitySignalsStateTest, theHelpersOwnReplyGivesEverySectionItsMark) {
    marks().loadActivitySignals(true);
    answer("activity-signals", goldenActivitySignals());
    const ActivitySignals& decoded = marks().activitySignals->value();
    EXPECT_EQ(decoded.legend(), QStringLiteral("Number = needs you \u00B7 Dot = new since you last opened it"));
    // Comparing the complete key list catches a section that is missing as well as one that was
    // added.
    EXPECT_EQ(decoded.marks().keys(), (QStringList{"meetings", "memories", "messages", "sessions", "speakers", "tasks",
                                                   "threads"}));
    EXPECT_EQ(decoded.mark("meetings")->source, QStringLiteral("meeting-orphans \u00B7 meetings"));
    EXPECT_EQ(decoded.number("memories"), 4);
    EXPECT_EQ(decoded.mark("messages")->newest, QStringLiteral("2026-08-29T10:40:00Z"));
    EXPECT_EQ(decoded.mark("tasks")->inboxIDs, (QStringList{"t1", "t2"}));
}

}  // namespace
