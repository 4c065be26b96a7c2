// The Tasks section's actions against the scripted helper: what each sends (arguments and
// standard input), the busy flags, the capture field and domain rules, and a detail action's
// result belonging to the sheet that started it.
#include <gtest/gtest.h>

#include "activity/activity_window_state.h"
#include "activity/tasks/task_actions.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"

namespace {

// Leaves the doneWhen key out altogether when no finish line is given, so the row reads as one
// whose finish line is missing and not as one with an empty value. The title is derived from the
// id, "t1" giving "Task t1", which the sheet test relies on when it expects the title in place of
// a text.
JSONObject taskActionsRow(const QString& id, const QString& domain, const QString& doneWhen = {}) {
    JSONObject row{{"id", id}, {"domain", domain}, {"title", QStringLiteral("Task ") + id}, {"section", "today"}};
    if (!doneWhen.isEmpty()) row.insert("doneWhen", doneWhen);
    return row;
}

// Wraps rows the way the helper's "tasks" reply carries them. Besides the first load, tests use it
// for the reload that follows a successful command, and the command counts as finished once that
// second reply has been handled.
HelperResult taskActionsList(const JSONArray& rows) {
    return ScriptedHelperRunner::success(JSONObject{{"tasks", JSONValue(rows)}});
}

// Drives TaskActions with no widgets. A test presses an action, reads the recorded request,
// settles it with answer(), then calls processPendingEvents() so that what waits for the reply can
// run before the state is checked.
class TaskActionsTest : public ControllerFixture {
protected:
    // Built at first use and kept, so that one object carries the drafts and the open sheet
    // through a whole test. It works directly on state_.tasks, which is why expectations can read
    // its effects there.
    TaskActions& actions() {
        if (!actions_) actions_ = std::make_unique<TaskActions>(model(), state_.tasks);
        return *actions_;
    }
    // Writes the options straight into the model, so no "domains" call is started that would need
    // an answer. The third field is the first two letters in capitals: "personal" gives "PE".
    void offerDomains(const QStringList& names) {
        QList<DomainOption> options;
        for (const QString& name : names) options << DomainOption{name, name, name.left(2).toUpper()};
        model().domains().domainOptions.set(options);
    }
    // Must run to its end before row() is used, since the rows exist once the reply is processed.
    // It also leaves one "tasks" call on record, so tests that count those calls do not use it.
    void loadRows(const JSONArray& rows) {
        model().tasks().loadTasks(true);
        answer(QStringLiteral("tasks"), taskActionsList(rows));
        processPendingEvents();
    }
    // Returns a copy, so a row taken before a reload keeps its values. The index must be within
    // the loaded list, because at() does not accept one outside it.
    TaskRow row(qsizetype index) { return model().tasks().tasks.get().at(index); }
    const HelperRequest& lastRequest(const QString& subcommand) const { return helper.request(latestCall(subcommand)); }

    // Declared before actions_ so that it is destroyed after it: the actions work on this state
    // for as long as they exist. The fixed moment gives each run the same starting state.
    ActivityWindowState state_{QDateTime(QDate(2025, 3, 14), QTime(9, 30), QTimeZone::utc())};
    std::unique_ptr<TaskActions> actions_;
};

}  // namespace

TEST_F(TaskActionsTest, captureSendsTheTrimmedTextOnStandardInputToTheCaptureDomain) {
    offerDomains({"personal", "business"});
    // The state starts on "loam", which is not among the two offered names, so reconciling moves
    // it to the first one, "personal". The request below then has to carry that name.
    actions().reconcileTaskDomain();
    EXPECT_EQ(state_.tasks.taskDomain, QStringLiteral("personal"));
    // The text begins with two dashes on purpose. Sent as an argument it could be taken for an
    // option; on standard input it stays plain text. Trimming removes the outer spaces, tab and
    // line breaks and leaves "--buy milk".
    actions().setCaptureText(QStringLiteral("  \n  --buy milk\t\n"));
    actions().captureTask();
    EXPECT_TRUE(state_.tasks.taskBusy);
    const HelperRequest& request = lastRequest(QStringLiteral("task-capture"));
    EXPECT_EQ(request.arguments,
              (QStringList{"task-capture", "--domain", "personal", "--section", "inbox"}));
    EXPECT_EQ(request.standardInput, QByteArray("--buy milk"));
    EXPECT_EQ(request.timeoutSeconds, 30);
}

TEST_F(TaskActionsTest, aSuccessfulCaptureEmptiesTheFieldOnlyWhileItHoldsTheTextSent) {
    // "loam" is the domain the state starts with, so offering that name makes capture possible
    // without a reconcile.
    offerDomains({"loam"});
    for (const bool typedMeanwhile : {false, true}) {
        actions().setCaptureText(QStringLiteral(" Buy milk "));
        actions().captureTask();
        // In the second pass the field changes while the request is still running, so it no longer
        // matches what was sent and has to survive the success.
        if (typedMeanwhile) actions().setCaptureText(QStringLiteral("Buy milk and bread"));
        answer(QStringLiteral("task-capture"), ScriptedHelperRunner::success());
        // Success of the capture itself does not end the busy state: it starts a list reload, and
        // the flag drops when the "tasks" reply below has been processed.
        EXPECT_TRUE(state_.tasks.taskBusy) << "the list reloads before the capture ends";
        answer(QStringLiteral("tasks"), taskActionsList({taskActionsRow("t1", "loam")}));
        processPendingEvents();
        EXPECT_FALSE(state_.tasks.taskBusy);
        // The field held " Buy milk " while "Buy milk" was sent, so the comparison has to
        // disregard the outer blanks, or the first pass would leave the text standing.
        EXPECT_EQ(state_.tasks.taskCapture, typedMeanwhile ? QStringLiteral("Buy milk and bread") : QString());
    }
}

TEST_F(TaskActionsTest, aRefusedCaptureKeepsTheTextAndShowsTheRefusal) {
    offerDomains({"loam"});
    actions().setCaptureText(QStringLiteral("Buy milk"));
    actions().captureTask();
    answer(QStringLiteral("task-capture"), refusal(QStringLiteral("The server rejected the capture (HTTP 400).")));
    processPendingEvents();
    EXPECT_EQ(state_.tasks.taskCapture, QStringLiteral("Buy milk"));
    EXPECT_FALSE(state_.tasks.taskBusy);
    EXPECT_EQ(model().tasks().tasksError.get(), QStringLiteral("The server rejected the capture (HTTP 400)."));
    // A refusal skips the reload. The count can be compared with zero because no list was loaded
    // earlier in this test.
    EXPECT_EQ(callsOf(QStringLiteral("tasks")), 0);
}

TEST_F(TaskActionsTest, captureSendsNothingForABlankTextOrWhileNoDomainIsOffered) {
    // The two conditions are tried one at a time: first a good text with no domain offered, then
    // an offered domain with a blank text. The single count at the end covers both presses.
    actions().setCaptureText(QStringLiteral("Buy milk"));
    actions().captureTask();
    offerDomains({"loam"});
    actions().setCaptureText(QStringLiteral(" \n "));
    actions().captureTask();
    EXPECT_EQ(callsOf(QStringLiteral("task-capture")), 0);
    EXPECT_FALSE(state_.tasks.taskBusy);
}

TEST_F(TaskActionsTest, theRowsQuickActionsSendRunAndTheOppositeCheckMark) {
    // The first row has no checked key and the second has it set to true, so the same action must
    // send a plain task-check for one and add --uncheck for the other.
    loadRows({taskActionsRow("t1", "personal"), JSONObject{{"id", "t2"}, {"domain", "work"}, {"checked", JSONValue(true)}}});
    actions().runTask(row(0));
    EXPECT_TRUE(state_.tasks.taskBusy);
    EXPECT_EQ(lastRequest("task-run").arguments, (QStringList{"task-run", "--id", "t1", "--domain", "personal"}));
    // A refusal ends the command without a reload, so the next press needs no "tasks" reply first.
    // The successful check further down does need one.
    answer(QStringLiteral("task-run"), refusal(QStringLiteral("The task could not be started (HTTP 409).")));
    processPendingEvents();
    EXPECT_FALSE(state_.tasks.taskBusy);
    actions().checkTask(row(0));
    EXPECT_EQ(lastRequest("task-check").arguments, (QStringList{"task-check", "--id", "t1", "--domain", "personal"}));
    answer(QStringLiteral("task-check"), ScriptedHelperRunner::success());
    // The reply repeats t2 with its check mark, because row(1) below is read from this reloaded
    // list.
    answer(QStringLiteral("tasks"), taskActionsList({taskActionsRow("t1", "personal"),
                                                     JSONObject{{"id", "t2"}, {"domain", "work"}, {"checked", JSONValue(true)}}}));
    processPendingEvents();
    actions().checkTask(row(1));
    EXPECT_EQ(lastRequest("task-check").arguments,
              (QStringList{"task-check", "--id", "t2", "--domain", "work", "--uncheck"}));
}

TEST_F(TaskActionsTest, thePopoverSchedulesThePickedMinuteAndClosesWhetherItSucceedsOrNot) {
    loadRows({taskActionsRow("t1", "personal"), JSONObject{{"id", "t2"}, {"domain", "work"}, {"runAt", "2026-03-05 09:07"}}});
    actions().openSchedulePopover(row(0));
    EXPECT_EQ(state_.tasks.schedulePopoverID, QStringLiteral("t1"));
    EXPECT_EQ(state_.tasks.taskRunAt, clock.now()) << "no run-at time starts at the present moment";
    actions().openSchedulePopover(row(1));
    EXPECT_EQ(state_.tasks.schedulePopoverID, QStringLiteral("t2")) << "one popover at a time";
    // The row's time is read and written back in the same local zone, so the stamp comes out
    // unchanged on machines in different zones.
    EXPECT_EQ(actions().taskRunAtStamp(), QStringLiteral("2026-03-05 09:07"));
    // The closing carries the id of the popover that closed. Since t2 has taken over by now, a
    // late notice for t1 must not clear the state of the one showing.
    actions().schedulePopoverClosed(QStringLiteral("t1"));
    EXPECT_EQ(state_.tasks.schedulePopoverID, QStringLiteral("t2")) << "an older popover's closing changes nothing";

    actions().scheduleFromPopover(row(1));
    EXPECT_EQ(lastRequest("task-schedule").arguments,
              (QStringList{"task-schedule", "--id", "t2", "--domain", "work", "--run-at", "2026-03-05 09:07"}));
    EXPECT_EQ(state_.tasks.schedulePopoverID, QStringLiteral("t2")) << "open while the command runs";
    answer(QStringLiteral("task-schedule"), refusal(QStringLiteral("The server rejected the schedule (HTTP 400).")));
    processPendingEvents();
    // The popover closes after a failure too, so the refusal is shown through the list's error,
    // which stays visible after it has gone.
    EXPECT_FALSE(state_.tasks.schedulePopoverID.has_value());
    EXPECT_FALSE(state_.tasks.taskBusy);
    EXPECT_EQ(model().tasks().tasksError.get(), QStringLiteral("The server rejected the schedule (HTTP 400)."));
}

TEST_F(TaskActionsTest, theSheetSendsEditedTextsOnStandardInputAndClosesOnSuccess) {
    loadRows({taskActionsRow("t1", "personal")});
    actions().openTaskDetail(row(0));
    EXPECT_EQ(state_.tasks.taskDetailDraft, QStringLiteral("Task t1")) << "the title stands in for an empty text";
    actions().setDetailDraft(QStringLiteral("  --draft\n"));
    actions().saveDetailText();
    EXPECT_TRUE(state_.tasks.taskDetailBusy);
    const HelperRequest& text = lastRequest("task-set-text");
    EXPECT_EQ(text.arguments, (QStringList{"task-set-text", "--id", "t1", "--domain", "personal"}));
    EXPECT_EQ(text.standardInput, QByteArray("--draft"));
    // Saving has two stages: the command's success starts a reload, and the sheet closes when that
    // reload has been answered. Checking between the two answers pins this order.
    answer(QStringLiteral("task-set-text"), ScriptedHelperRunner::success());
    EXPECT_TRUE(actions().taskDetail().has_value()) << "closes only once the reloaded list is in";
    answer(QStringLiteral("tasks"), taskActionsList({taskActionsRow("t1", "personal")}));
    processPendingEvents();
    EXPECT_FALSE(actions().taskDetail().has_value());
    EXPECT_FALSE(state_.tasks.taskDetailBusy);
    EXPECT_TRUE(state_.tasks.taskDetailDraft.isEmpty());
}

TEST_F(TaskActionsTest, aBlankDraftIsRefusedInTheSheetAndAFailureStaysThere) {
    loadRows({taskActionsRow("t1", "personal", "Shipped")});
    actions().openTaskDetail(row(0));
    actions().setDetailDraft(QStringLiteral(" \n "));
    actions().saveDetailText();
    EXPECT_EQ(state_.tasks.taskDetailError, QStringLiteral("Task text cannot be empty."));
    // The blank draft is caught before a request is made, so the error comes from the actions
    // themselves and not from the helper.
    EXPECT_EQ(callsOf(QStringLiteral("task-set-text")), 0);
    // The row has a finish line and no running agent, so the run is allowed to start. Its start
    // clears the earlier error, and its refusal then writes a new one into the same field.
    actions().runDetailNow();
    EXPECT_TRUE(state_.tasks.taskDetailError.isEmpty()) << "an action empties the error when it starts";
    answer(QStringLiteral("task-run"), refusal(QStringLiteral("The task could not be started (HTTP 409).")));
    processPendingEvents();
    EXPECT_TRUE(actions().taskDetail().has_value());
    EXPECT_EQ(state_.tasks.taskDetailError, QStringLiteral("The task could not be started (HTTP 409)."));
    EXPECT_FALSE(state_.tasks.taskDetailBusy);
}

TEST_F(TaskActionsTest, setKeepsTheSheetOpenOnTheReloadedRowOfTheSameTask) {
    // Two rows share the id t1 and differ in domain. The reload below returns them in the opposite
    // order, so matching by id alone, or by position, would show the "work" row with "Other
    // domain".
    loadRows({taskActionsRow("t1", "personal"), taskActionsRow("t1", "work")});
    actions().openTaskDetail(row(0));
    actions().setDoneWhenDraft(QStringLiteral("  Shipped to users \n"));
    actions().setDetailDoneWhen();
    const HelperRequest& set = lastRequest("task-set-done-when");
    EXPECT_EQ(set.arguments, (QStringList{"task-set-done-when", "--id", "t1", "--domain", "personal"}));
    EXPECT_EQ(set.standardInput, QByteArray("Shipped to users"));
    answer(QStringLiteral("task-set-done-when"), ScriptedHelperRunner::success());
    answer(QStringLiteral("tasks"), taskActionsList({taskActionsRow("t1", "work", "Other domain"),
                                                     taskActionsRow("t1", "personal", "Shipped to users")}));
    processPendingEvents();
    // A hard stop here, because the next lines read through the optional and must not do so when
    // it is empty.
    ASSERT_TRUE(actions().taskDetail().has_value());
    EXPECT_EQ(actions().taskDetail()->doneWhen, QStringLiteral("Shipped to users"));
    EXPECT_EQ(actions().taskDetail()->domain, QStringLiteral("personal"));
    EXPECT_EQ(state_.tasks.taskDoneWhenDraft, QStringLiteral("  Shipped to users \n")) << "the draft stays as typed";
    EXPECT_FALSE(state_.tasks.taskDetailBusy);
}

TEST_F(TaskActionsTest, aLateSheetActionChangesNothingAfterItsSheetClosedOrAnotherOpened) {
    loadRows({taskActionsRow("t1", "personal", "Shipped"), taskActionsRow("t2", "work")});
    // Covers both outcomes of a late reply against both states the user may have left behind: no
    // sheet, or the sheet of another task.
    const struct {
        const char* name;
        bool reopenOther;
        bool succeed;
    } cases[] = {{"closed, success", false, true},
                 {"closed, failure", false, false},
                 {"other sheet, success", true, true},
                 {"other sheet, failure", true, false}};
    for (const auto& item : cases) {
        actions().openTaskDetail(row(0));
        actions().moveDetailToInbox();
        // Closing clears the sheet's busy flag although the move is still running, so a sheet
        // opened next starts idle and does not inherit the wait.
        actions().closeTaskDetail();
        EXPECT_FALSE(state_.tasks.taskDetailBusy) << item.name;
        if (item.reopenOther) actions().openTaskDetail(row(1));
        if (item.succeed) {
            answer(QStringLiteral("task-move"), ScriptedHelperRunner::success());
            // The reloaded list repeats both rows in the same order, since the next pass opens
            // row(0) and row(1) again.
            answer(QStringLiteral("tasks"), taskActionsList({taskActionsRow("t1", "personal", "Shipped"),
                                                             taskActionsRow("t2", "work")}));
        } else {
            answer(QStringLiteral("task-move"), refusal(QStringLiteral("The server rejected the move (HTTP 400).")));
        }
        processPendingEvents();
        EXPECT_EQ(actions().taskDetail().has_value(), item.reopenOther) << item.name;
        if (item.reopenOther) {
            EXPECT_EQ(actions().taskDetail()->id, QStringLiteral("t2")) << item.name;
        }
        EXPECT_TRUE(state_.tasks.taskDetailError.isEmpty()) << item.name;
        EXPECT_FALSE(state_.tasks.taskDetailBusy) << item.name;
        // Shuts the other task's sheet where one is open, so the following case starts with none.
        actions().closeTaskDetail();
    }
}

TEST_F(TaskActionsTest, theSheetsOtherActionsSendTheirCommands) {
    loadRows({taskActionsRow("t1", "personal", "Shipped")});
    // Each entry pairs a button press with the full argument list it must produce. The first
    // argument is the subcommand, so the loop uses it both to find the request and to answer it.
    const struct {
        std::function<void(TaskActions&)> press;
        QStringList arguments;
    } cases[] = {
        {[](TaskActions& a) { a.toggleDetailChecked(); }, {"task-check", "--id", "t1", "--domain", "personal"}},
        {[](TaskActions& a) { a.moveDetailToInbox(); },
         {"task-move", "--id", "t1", "--domain", "personal", "--section", "inbox"}},
        {[](TaskActions& a) { a.setDetailStage("review"); },
         {"task-set-stage", "--id", "t1", "--domain", "personal", "--stage", "review"}},
        {[](TaskActions& a) { a.runDetailNow(); }, {"task-run", "--id", "t1", "--domain", "personal"}},
    };
    for (const auto& item : cases) {
        actions().openTaskDetail(row(0));
        item.press(actions());
        EXPECT_EQ(lastRequest(item.arguments.first()).arguments, item.arguments);
        // A refusal is enough here and keeps the cases short: there is no reload to answer, and
        // the list still holds t1 for the next opening.
        answer(item.arguments.first(), refusal(QStringLiteral("no")));
        processPendingEvents();
    }
    actions().openTaskDetail(row(0));
    // The seconds are dropped and not rounded: 23:59:58 on 31 December stays 23:59 and does not
    // become the first minute of the next year. The system zone is used so that the expected stamp
    // matches local time wherever the test runs.
    actions().setRunAt(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58), QTimeZone::systemTimeZone()));
    actions().scheduleDetail();
    EXPECT_EQ(lastRequest("task-schedule").arguments,
              (QStringList{"task-schedule", "--id", "t1", "--domain", "personal", "--run-at", "2026-12-31 23:59"}));
}

TEST_F(TaskActionsTest, theCaptureDomainIsReconciledOnlyAgainstOfferedNames) {
    // With nothing offered yet, the starting domain is kept, so a choice is not lost merely
    // because the domains have not loaded.
    actions().reconcileTaskDomain();
    EXPECT_EQ(state_.tasks.taskDomain, QStringLiteral("loam"));
    offerDomains({"personal", "business"});
    // "business" is second in the list, so its surviving the reconcile shows that an offered
    // choice is kept and not replaced by the first name. Once just "home" is offered, it has to
    // give way.
    actions().setCaptureDomain(QStringLiteral("business"));
    actions().reconcileTaskDomain();
    EXPECT_EQ(state_.tasks.taskDomain, QStringLiteral("business"));
    offerDomains({"home"});
    actions().reconcileTaskDomain();
    EXPECT_EQ(state_.tasks.taskDomain, QStringLiteral("home"));
}
