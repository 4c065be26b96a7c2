// The Tasks section's rules as tables: the status line, the content choice, the stats, the
// capture domain and button, a row's text and tags, the detail sheet's look and facts, and the
// schedule's starting moment and stamp.
#include <gtest/gtest.h>

#include <functional>

#include "activity/tasks/tasks_rules.h"

namespace {

// Sets the id alone and leaves the other fields at their defaults, so each test states the very
// fields its rule depends on.
TaskRow tasksRulesRow(const QString& id) {
    TaskRow row;
    row.id = id;
    return row;
}

DomainOption tasksRulesDomain(const QString& name) { return DomainOption{name, name, name.left(2).toUpper()}; }

// One set of facts with both results expected from it. The facts are written in the order loading
// flag, error, gate, row count. Status line and content are checked together because they follow
// different priorities from the same input.
struct TasksStatusCase {
    const char* name;
    TasksListFacts facts;
    QString status;
    TasksContent content;
};

// Shared by the cases that have no rows, no error and no loading under way, whatever the gate
// says: the gate changes the status line but not this sentence.
const QString tasksRulesEmptySentence =
    QStringLiteral("No open tasks. Capture one above, or say \"save as task\" on the glasses.");

}  // namespace

TEST(TasksRules, theStatusLineAndTheContentFollowTheFirstRuleThatHolds) {
    using Kind = TasksContent::Kind;
    const QString refused = QStringLiteral("Tasks file busy, try again");
    // For the status, loading comes first, then an error, then a gate other than exactly "ready",
    // then the count. For the content, having rows wins over everything: with 2 rows and an error
    // the list stays and the error shows in the status alone. The count is written plainly, "1200
    // open", unlike the stats, which group their digits.
    const TasksStatusCase cases[] = {
        {"first load", {true, std::nullopt, std::nullopt, 0}, "Loading…", {Kind::loading, "Loading tasks…"}},
        {"reload keeps rows", {true, std::nullopt, std::nullopt, 4}, "Loading…", {Kind::list, {}}},
        {"error without rows", {false, refused, std::nullopt, 0}, refused, {Kind::message, refused}},
        {"error with rows", {false, refused, std::nullopt, 2}, refused, {Kind::list, {}}},
        {"error beats gate", {false, refused, QStringLiteral("paused"), 0}, refused, {Kind::message, refused}},
        {"gate with rows", {false, std::nullopt, QStringLiteral("paused"), 3}, "Gate paused", {Kind::list, {}}},
        {"gate without rows",
         {false, std::nullopt, QStringLiteral("setup"), 0},
         "Gate setup",
         {Kind::message, tasksRulesEmptySentence}},
        {"ready gate", {false, std::nullopt, QStringLiteral("ready"), 0}, "Nothing captured",
         {Kind::message, tasksRulesEmptySentence}},
        {"gate compared exactly", {false, std::nullopt, QStringLiteral("Ready"), 1}, "Gate Ready", {Kind::list, {}}},
        {"no gate", {false, std::nullopt, std::nullopt, 0}, "Nothing captured", {Kind::message, tasksRulesEmptySentence}},
        {"seven rows", {false, std::nullopt, std::nullopt, 7}, "7 open", {Kind::list, {}}},
        {"no grouping", {false, std::nullopt, std::nullopt, 1200}, "1200 open", {Kind::list, {}}},
    };
    for (const TasksStatusCase& item : cases) {
        EXPECT_EQ(tasksStatus(item.facts), item.status) << item.name;
        EXPECT_EQ(tasksContent(item.facts), item.content) << item.name;
    }
}

TEST(TasksRules, theStatsCountOpenScheduledAndNeedingAttentionWithGrouping) {
    // An empty list gives no entries at all, not three zeros.
    EXPECT_TRUE(tasksStats({}).isEmpty());
    QList<TaskRow> rows;
    for (int index = 0; index < 1203; ++index) rows << tasksRulesRow(QString::number(index));
    rows[0].runAt = QStringLiteral("2026-03-05 09:07");
    // Being scheduled means that the time is not empty. A value that cannot be read as a date
    // still counts, so rows 0 and 1 together give "2".
    rows[1].runAt = QStringLiteral("not a date but set");
    rows[2].missed = true;
    rows[3].failed = true;
    // Row 4 is both missed and failed and must count once. With row 2 missed and row 3 failed,
    // that makes 3 and not 4. Row 5 carries an explicit false, which must not be taken for a mark.
    rows[4].missed = true;
    rows[4].failed = true;
    rows[5].missed = false;
    // The locale is passed in so that the grouping does not depend on the machine: 1203 rows read
    // "1,203".
    const QList<ActivityStatEntry> stats = tasksStats(rows, QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(stats.size(), 3);
    EXPECT_EQ(stats[0].value, QStringLiteral("1,203"));
    EXPECT_EQ(stats[0].label, QStringLiteral("OPEN"));
    EXPECT_EQ(stats[1].value, QStringLiteral("2"));
    EXPECT_EQ(stats[1].label, QStringLiteral("SCHEDULED"));
    EXPECT_EQ(stats[2].value, QStringLiteral("3"));
    EXPECT_EQ(stats[2].label, QStringLiteral("NEED ATTENTION"));
}

TEST(TasksRules, theCaptureDomainStaysWhileOfferedAndOtherwiseTakesTheFirstOffered) {
    const QList<DomainOption> offered{tasksRulesDomain("personal"), tasksRulesDomain("business")};
    // Names are compared exactly, so "Business" is not the offered "business" and falls back to
    // "personal". With no options the current name is kept, even one like "gone", since there is
    // nothing to replace it with.
    const struct {
        QList<DomainOption> options;
        QString current;
        QString expected;
    } cases[] = {
        {offered, "loam", "personal"},
        {offered, "business", "business"},
        {offered, "Business", "personal"},
        {{}, "loam", "loam"},
        {{}, "gone", "gone"},
    };
    for (const auto& item : cases) EXPECT_EQ(reconcileTaskDomain(item.options, item.current), item.expected) << item.current.toStdString();
}

TEST(TasksRules, captureNeedsTextNoRunningCommandAndAnOfferedDomain) {
    // The first two entries are the ones that pass. Each of the others breaks one condition: a
    // blank or empty text, a running command, or a domain that is not offered.
    const struct {
        QString field;
        bool busy;
        bool offered;
        bool enabled;
    } cases[] = {
        {"Buy milk", false, true, true},     {"  \n Buy milk \t\n", false, true, true}, {" \n\t ", false, true, false},
        {"", false, true, false},            {"Buy milk", true, true, false},         {"Buy milk", false, false, false},
    };
    for (const auto& item : cases)
        EXPECT_EQ(taskCaptureEnabled(item.field, item.busy, item.offered), item.enabled) << item.field.toStdString();
    EXPECT_EQ(taskCaptureText(QStringLiteral("  \n Buy milk \t\n")), QStringLiteral("Buy milk"));
}

TEST(TasksRules, aRowShowsItsTextOrTitleAndItsNonEmptyTagsUpperCased) {
    TaskRow row = tasksRulesRow("t1");
    row.title = QStringLiteral("Title");
    row.text = QStringLiteral("Full text");
    EXPECT_EQ(taskDisplayText(row), QStringLiteral("Full text"));
    // An empty text falls back to the title, so a row without a text still has something to show.
    row.text.clear();
    EXPECT_EQ(taskDisplayText(row), QStringLiteral("Title"));
    EXPECT_TRUE(taskRowTags(row).isEmpty());
    row.domain = QStringLiteral("personal");
    // The tags come in the order domain, column, section. The section is still empty at this
    // point, so two tags are expected and no blank third one.
    row.column = QStringLiteral("today");
    EXPECT_EQ(taskRowTags(row), (QStringList{"PERSONAL", "TODAY"}));
    row.section = QStringLiteral("inbox");
    EXPECT_EQ(taskRowTags(row), (QStringList{"PERSONAL", "TODAY", "INBOX"}));
    EXPECT_EQ(taskCheckTitle(false), QStringLiteral("Done"));
    EXPECT_EQ(taskCheckTitle(true), QStringLiteral("Reopen"));
}

TEST(TasksRules, theSheetsEnabledRulesFollowTheTaskTheDraftAndTheBusyFlag) {
    // The starting task has a finish line, is outside the inbox and is in the active stage, so
    // nearly everything is on. Each case then changes one thing, and any difference in the result
    // comes from that change.
    TaskRow base = tasksRulesRow("t1");
    base.doneWhen = QStringLiteral("Shipped");
    base.section = QStringLiteral("today");
    base.stage = QStringLiteral("active");
    struct Case {
        const char* name;
        std::function<void(TaskRow&)> change;
        QString draft;
        bool busy;
        // The expected flags are written in this order in the table: finish line missing, save on,
        // to-inbox on, run-now on. A missing finish line is a fact about the task, so being busy
        // does not alter it.
        bool missing, save, inbox, runNow;
        QList<bool> stages;
    };
    // The stage buttons are on except for the stage the task is already in: active turns the
    // second one off, review the third. A blank draft stops saving but not running, and a task in
    // the inbox cannot be moved there again. While busy, all of these are off.
    const Case cases[] = {
        {"idle with a finish line", [](TaskRow&) {}, "text", false, false, true, true, true, {true, false, true}},
        {"no finish line", [](TaskRow& t) { t.doneWhen.clear(); }, "text", false, true, true, true, false,
         {true, false, true}},
        {"agent running", [](TaskRow& t) { t.agentState = QStringLiteral("running"); }, "text", false, false, true, true,
         false, {true, false, true}},
        {"blank draft", [](TaskRow&) {}, " \n\t", false, false, false, true, true, {true, false, true}},
        {"in the inbox", [](TaskRow& t) { t.section = QStringLiteral("inbox"); }, "text", false, false, true, false,
         true, {true, false, true}},
        {"review stage", [](TaskRow& t) { t.stage = QStringLiteral("review"); }, "text", false, false, true, true, true,
         {true, true, false}},
        {"busy", [](TaskRow&) {}, "text", true, false, false, false, false, {false, false, false}},
    };
    for (const Case& item : cases) {
        // Changes a copy, so one case cannot leak into the next.
        TaskRow task = base;
        item.change(task);
        const TaskDetailLook look = taskDetailLook(task, item.draft, item.busy);
        EXPECT_EQ(look.finishLineMissing, item.missing) << item.name;
        EXPECT_EQ(look.saveEnabled, item.save) << item.name;
        EXPECT_EQ(look.toInboxEnabled, item.inbox) << item.name;
        EXPECT_EQ(look.runNowEnabled, item.runNow) << item.name;
        EXPECT_EQ(look.stageEnabled, item.stages) << item.name;
        // Check, set and schedule depend on the busy flag alone, so they are derived here and need
        // no column in the table. A task without a finish line can therefore still be scheduled.
        EXPECT_EQ(look.checkEnabled, !item.busy) << item.name;
        EXPECT_EQ(look.setEnabled, !item.busy) << item.name;
        EXPECT_EQ(look.scheduleEnabled, !item.busy) << item.name;
    }
    // A checked task changes two texts together, the sheet's title and the check button's, so that
    // the button offers the way back.
    TaskRow done = base;
    done.checked = true;
    EXPECT_EQ(taskDetailLook(done, "x", false).title, QStringLiteral("Task (done)"));
    EXPECT_EQ(taskDetailLook(done, "x", false).checkTitle, QStringLiteral("Reopen"));
    EXPECT_EQ(taskDetailLook(base, "x", false).title, QStringLiteral("Task"));
}

TEST(TasksRules, theFactsShowOptionalLinesOnlyWhenSetAndTheRefAlways) {
    TaskRow task = tasksRulesRow("t1");
    task.domain = QStringLiteral("personal");
    task.column = QStringLiteral("today");
    task.section = QStringLiteral("inbox");
    task.stage = QStringLiteral("review");
    // With no schedule, source or agent, their lines are left out, but Ref stays even when empty.
    // The stage is shown with a capital, "Review", while lane and section keep their stored
    // spelling.
    EXPECT_EQ(taskDetailFacts(task), (QList<TaskDetailFact>{{"Domain", "personal"},
                                                            {"Stage", "Review"},
                                                            {"Lane", "today"},
                                                            {"Section", "inbox"},
                                                            {"Ref", ""}}));
    task.runAt = QStringLiteral("2026-03-05 09:07");
    task.source = QStringLiteral("glasses");
    task.agentState = QStringLiteral("running");
    task.ref = QStringLiteral("T-12");
    // Skips the four leading facts checked above. The optional lines are inserted between Section
    // and Ref, so Ref remains last.
    EXPECT_EQ(taskDetailFacts(task).mid(4), (QList<TaskDetailFact>{{"Scheduled", "2026-03-05 09:07"},
                                                                  {"Source", "glasses"},
                                                                  {"Agent", "running"},
                                                                  {"Ref", "T-12"}}));
    EXPECT_EQ(taskStageTitle(QStringLiteral("planning")), QStringLiteral("Planning"));
    // Each word gets a capital first letter and the rest in lower case, so an unfamiliar stage
    // with odd capitals still reads properly.
    EXPECT_EQ(taskStageTitle(QStringLiteral("wAITING on someone")), QStringLiteral("Waiting On Someone"));
}

TEST(TasksRules, theScheduleStartsAtTheRunAtMomentOrNow) {
    const QTimeZone berlin("Europe/Berlin");
    // The 41 seconds mark this moment: a result that falls back to now must carry them, while a
    // time read from the row has none.
    const QDateTime now(QDate(2026, 3, 5), QTime(8, 0, 41), QTimeZone::utc());
    TaskRow task = tasksRulesRow("t1");
    // A date without a time is not enough and falls back to now, like blank or unreadable text. A
    // time without a zone is taken in the given zone, so 09:07 means Berlin time. A trailing Z
    // means UTC and overrides it. Outer blanks are ignored.
    const struct {
        QString runAt;
        QDateTime expected;
    } cases[] = {
        {"", now},
        {"   ", now},
        {"next tuesday", now},
        {"2026-03-05", now},
        {"2026-03-05 09:07", QDateTime(QDate(2026, 3, 5), QTime(9, 7), berlin)},
        {" 2026-03-05T09:07:00Z ", QDateTime(QDate(2026, 3, 5), QTime(9, 7), QTimeZone::utc())},
    };
    for (const auto& item : cases) {
        task.runAt = item.runAt;
        EXPECT_EQ(taskScheduleStart(task, now, berlin), item.expected) << item.runAt.toStdString();
    }
}

TEST(TasksRules, theStampIsSixteenCharactersOfLocalTimeWithSecondsDropped) {
    const QTimeZone berlin("Europe/Berlin");
    // Each moment is first converted to the given zone: 08:07:30 UTC on 5 March is 09:07 in
    // Berlin, one hour ahead in winter. Seconds and milliseconds are then cut off, so 23:59:59.999
    // stays in the old year instead of rounding into the new one.
    const struct {
        QDateTime moment;
        QString stamp;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999), berlin), "2026-12-31 23:59"},
        {QDateTime(QDate(2026, 3, 5), QTime(9, 7, 59), berlin), "2026-03-05 09:07"},
        {QDateTime(QDate(2026, 3, 5), QTime(8, 7, 30), QTimeZone::utc()), "2026-03-05 09:07"},
        {QDateTime(QDate(2026, 7, 1), QTime(13, 0), berlin), "2026-07-01 13:00"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(taskRunAtStamp(item.moment, berlin), item.stamp);
        // The length holds because month, day, hour and minute are padded to two digits:
        // 4+1+2+1+2+1+2+1+2 makes 16.
        EXPECT_EQ(taskRunAtStamp(item.moment, berlin).size(), 16);
    }
}
