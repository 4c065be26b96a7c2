// The domains and morning brief cards' loads and the task list's load fed the reply lines the real
// helper prints (tests/fixtures, written by the helper's own tests): the model reads them whole.
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "support-app/printers.h"

namespace {

using CardGoldenRepliesTest = ControllerFixture;

// The load comes first because answer() completes a call already made. The lists are compared in
// order and in full, so a missing, extra or moved domain fails. The third entry shows a name
// serving as its own label.
TEST_F(CardGoldenRepliesTest, TheDomainsCardReadsTheHelpersDomainsReply) {
    model().domains().loadDomains(true);
    answer("domains", goldenReply("domains-golden.json"));
    EXPECT_EQ(model().domains().domainOptions.get(), (QList<DomainOption>{{"personal", "Personal", "P"},
                                                                           {"client-work", "Client Work", "CW"},
                                                                           {"garden_club", "garden_club", "GA"}}));
}

TEST_F(CardGoldenRepliesTest, TheMorningBriefCardReadsTheHelpersSettingsReply) {
    ServerStatus status;
    status.morningBriefSupported = true;
    // Support for the brief is published before the load, so the load starts from a status that
    // has it; answer() fails the test if no "morning-brief" call was made.
    model().core().status.set(status);
    model().morningBrief().loadMorningBrief(false);
    answer("morning-brief", goldenReply("morning-brief-golden.json"));
    MorningBriefState& brief = model().morningBrief();
    EXPECT_EQ(brief.morningBriefState.get(), "ready");
    // The settings are read through the optional's value next, so the test stops here if the reply
    // was not taken in.
    ASSERT_TRUE(brief.morningBrief.get());
    const MorningBriefSettings& settings = brief.morningBrief->value();
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.time, "07:30");
    EXPECT_EQ(settings.timezone, "Europe/Berlin");
    EXPECT_EQ(settings.days, (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(settings.sources.size(), 3);
    EXPECT_EQ(settings.catalog.size(), 3);
    EXPECT_EQ(settings.catalog[1].options[0].max, 10);
    // This agrees with the settings above: 07:30 in Berlin in December is one hour ahead of UTC,
    // hence 06:30Z.
    EXPECT_EQ(settings.nextRunAt, "2026-12-18T06:30:00Z");
    ASSERT_EQ(settings.runs.size(), 1);
    EXPECT_EQ(settings.runs[0].globalMsgNum, 41);
    EXPECT_EQ(settings.runs[0].sectionsLabel(), "2 of 3 sections · calendar not delivered");
    EXPECT_EQ(settings.coverage.size(), 2);
}

TEST_F(CardGoldenRepliesTest, TheTaskListReadsTheHelpersTasksReply) {
    model().tasks().loadTasks(true);
    answer("tasks", goldenReply("tasks-golden.json"));
    const QList<TaskRow>& rows = model().tasks().tasks.get();
    // Stops the test before the rows are indexed.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].id, "t-tax");
    EXPECT_EQ(rows[0].missed, true);
    EXPECT_EQ(rows[0].text, "Tax");
    EXPECT_EQ(rows[0].stage, "planning");
    const TaskRow& lease = rows[1];
    // The leading spaces and the line break must come through untouched; trimming the text would
    // fail here.
    EXPECT_EQ(lease.text, "  Read the lease\nand sign it");
    EXPECT_EQ(lease.stage, "review");
    EXPECT_EQ(lease.doneWhen, "Signed copy sent");
    EXPECT_EQ(lease.due, true);
    // An absent value is not the same as false: this row has no lateness at all.
    EXPECT_FALSE(lease.late.has_value());
    EXPECT_FALSE(lease.runAtDate());
    const TaskRow& call = rows[2];
    EXPECT_EQ(call.ref, "T12");
    EXPECT_EQ(call.section, "inbox");
    // Passing UTC keeps the expected 09:05 independent of the machine's time zone.
    EXPECT_EQ(call.runAtDate(QTimeZone::utc()), QDateTime(QDate(2026, 12, 18), QTime(9, 5), QTimeZone::utc()));
    EXPECT_FALSE(model().tasks().tasksError.get());
}

}  // namespace
