// The task list's loads (overlapping, forced and unforced), the eight task commands with their
// arguments, standard input and reload, and the domain list derived from the loaded tasks.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

// A load is one "tasks" call and publishes its rows when answered. A command is one call of its
// own and, when it succeeds, a load after it, so a test has to answer both before the command's
// callback runs. Where several loads are open at once, they are answered by index instead of by
// subcommand.
class TasksStateTest : public ControllerFixture {
protected:
    TasksState& tasks() { return model().tasks(); }

    // The rows carry an id and a domain only, which is enough for a row to be accepted.
    static HelperResult taskListing(const QStringList& ids, const QString& domain = QStringLiteral("work")) {
        JSONArray rows;
        for (const QString& id : ids) rows.append(JSONObject{{"id", id}, {"domain", domain}});
        return ScriptedHelperRunner::success({{"tasks", rows}}, QStringLiteral("Tasks ready"));
    }

    // Reads the published rows in their order, so comparisons with it check the order too.
    QStringList taskIds() {
        QStringList ids;
        for (const TaskRow& row : tasks().tasks.get()) ids << row.id;
        return ids;
    }

    // Several open "tasks" calls share one subcommand, so the index among all helper calls is what
    // tells them apart.
    void answerCall(qsizetype index, const HelperResult& result) { helper.complete(index, result); }
};

TEST_F(TasksStateTest, everyCommandSendsItsArgumentsWithTextsOnStandardInputOnly) {
    struct Case {
        std::function<void(TasksState&)> start;
        QStringList arguments;
        // Empty optional and empty bytes differ: the first means that no standard input is given,
        // the second that an empty text is sent, as when the done-when text is cleared.
        std::optional<QByteArray> standardInput;
    };
    // Texts such as "--help" or "--sent to Ana" would read as options among the arguments, so they
    // travel on standard input, with their spaces and line breaks unchanged. A run time that is
    // std::nullopt or a null QString leaves out --run-at, while an empty domain is still passed as
    // an empty argument.
    const Case cases[] = {
        {[](TasksState& state) { state.captureTask("work", "  Call Ana\n", std::nullopt); },
         {"task-capture", "--domain", "work", "--section", "inbox"},
         QByteArray("  Call Ana\n")},
        {[](TasksState& state) { state.captureTask("work", "--help", QString()); },
         {"task-capture", "--domain", "work", "--section", "inbox"},
         QByteArray("--help")},
        {[](TasksState& state) { state.captureTask("", "Ana", QString("2026-12-18 09:05")); },
         {"task-capture", "--domain", "", "--section", "inbox", "--run-at", "2026-12-18 09:05"},
         QByteArray("Ana")},
        {[](TasksState& state) { state.scheduleTask("t1", "work", "2026-12-31 23:59"); },
         {"task-schedule", "--id", "t1", "--domain", "work", "--run-at", "2026-12-31 23:59"},
         std::nullopt},
        {[](TasksState& state) { state.setTaskText("t1", "work", " Résumé –\n two lines"); },
         {"task-set-text", "--id", "t1", "--domain", "work"},
         QString(" Résumé –\n two lines").toUtf8()},
        {[](TasksState& state) { state.setTaskStage("t1", "work", "review"); },
         {"task-set-stage", "--id", "t1", "--domain", "work", "--stage", "review"},
         std::nullopt},
        {[](TasksState& state) { state.setTaskDoneWhen("t1", "work", "--sent to Ana"); },
         {"task-set-done-when", "--id", "t1", "--domain", "work"},
         QByteArray("--sent to Ana")},
        {[](TasksState& state) { state.setTaskDoneWhen("t1", "work", ""); },
         {"task-set-done-when", "--id", "t1", "--domain", "work"},
         QByteArray("")},
        {[](TasksState& state) { state.setTaskChecked("t1", "work", true); },
         {"task-check", "--id", "t1", "--domain", "work"},
         std::nullopt},
        {[](TasksState& state) { state.setTaskChecked("t1", "work", false); },
         {"task-check", "--id", "t1", "--domain", "work", "--uncheck"},
         std::nullopt},
        {[](TasksState& state) { state.moveTask("t1", "work", "someday"); },
         {"task-move", "--id", "t1", "--domain", "work", "--section", "someday"},
         std::nullopt},
        {[](TasksState& state) { state.runTask("t1", "work"); },
         {"task-run", "--id", "t1", "--domain", "work"},
         std::nullopt},
        {[](TasksState& state) { state.saveDomains({}); }, {"set-domains"}, std::nullopt},
    };
    for (const Case& entry : cases) {
        // The calls are left unanswered, so no reload follows and each command adds exactly one
        // call, found at this index. It also shows that one command does not wait for another to
        // end.
        const qsizetype before = helper.callCount();
        entry.start(tasks());
        ASSERT_EQ(helper.callCount(), before + 1) << entry.arguments.join(' ').toStdString();
        const HelperRequest& request = helper.request(before);
        EXPECT_EQ(request.arguments, entry.arguments);
        EXPECT_EQ(request.standardInput, entry.standardInput) << entry.arguments.join(' ').toStdString();
        EXPECT_EQ(request.timeoutSeconds, 30);
        EXPECT_FALSE(request.preferStable);
    }
}

TEST_F(TasksStateTest, aSuccessfulCommandClearsTheErrorAndEndsOnlyAfterItsReload) {
    tasks().tasksError.set(QStringLiteral("Tasks file busy, try again"));
    // The outer optional tells whether the callback has run; the inner one is the failure it was
    // given, empty on success.
    std::optional<std::optional<QString>> outcome;
    tasks().runTask("t1", "work", [&](std::optional<QString> failure) { outcome = failure; });
    answer("task-run", ScriptedHelperRunner::success({}, "Task running"));
    EXPECT_FALSE(tasks().tasksError.get());
    ASSERT_EQ(callsOf("tasks"), 1);
    EXPECT_EQ(helper.request(latestCall("tasks")).arguments, (QStringList{"tasks", "--limit", "30"}));
    // The command has succeeded, but its callback waits for the reload, so a caller told of the
    // end finds the new rows in place.
    EXPECT_FALSE(outcome);
    answer("tasks", taskListing({"t1", "t2"}));
    // The expected value is a set outer optional around an empty inner one. A plain std::nullopt
    // would mean that the callback had not run.
    EXPECT_EQ(outcome, std::optional<std::optional<QString>>(std::optional<QString>()));
    EXPECT_EQ(taskIds(), (QStringList{"t1", "t2"}));
}

TEST_F(TasksStateTest, aFailedCommandSetsTheErrorAndReloadsNothing) {
    std::optional<std::optional<QString>> outcome;
    // The stage goes to the helper without being checked first; the refusal comes back as its
    // answer. The same text then reaches both the callback and the published error.
    tasks().setTaskStage("t1", "work", "Active", [&](std::optional<QString> failure) { outcome = failure; });
    answer("task-set-stage", refusal("stage must be planning, active or review"));
    EXPECT_EQ(outcome, std::optional<std::optional<QString>>(QString("stage must be planning, active or review")));
    EXPECT_EQ(tasks().tasksError.get(), "stage must be planning, active or review");
    EXPECT_EQ(callsOf("tasks"), 0);
}

TEST_F(TasksStateTest, aFailedReloadAfterASuccessfulCommandEndsNormallyAndKeepsTheRowsAndTheReloadsError) {
    // Gives the list a row first, so that the check at the end can show the failed reload did not
    // empty it.
    tasks().loadTasks(true);
    answer("tasks", taskListing({"t1"}));
    std::optional<std::optional<QString>> outcome;
    tasks().setTaskChecked("t1", "work", true, [&](std::optional<QString> failure) { outcome = failure; });
    answer("task-check", ScriptedHelperRunner::success({}, "Task marked done"));
    answer("tasks", HelperClientError::timedOut());
    // The change itself was made, so the callback reports no failure. The failed reload shows only
    // in the published error.
    EXPECT_EQ(outcome, std::optional<std::optional<QString>>(std::optional<QString>()));
    EXPECT_EQ(tasks().tasksError.get(), HelperClientError::timedOut().errorDescription());
    EXPECT_EQ(taskIds(), QStringList{"t1"});
}

TEST_F(TasksStateTest, aLoadPublishesItsRowsAndAFailureKeepsThePreviousOnes) {
    std::vector<bool> loading;
    // Following reports the current value at once, which is why the recorded list begins with
    // false before the load adds true and false.
    const PublishedSubscription following = tasks().tasksLoading.follow([&](bool value) { loading.push_back(value); });
    tasks().loadTasks(true);
    EXPECT_TRUE(tasks().tasksLoading.get());
    // The row with an empty id and the bare string are skipped without failing the load, so four
    // entries give t1 and t2.
    answer("tasks", ScriptedHelperRunner::success({{"tasks", JSONArray{JSONObject{{"id", "t1"}}, JSONObject{{"id", ""}},
                                                                       JSONValue("t3"), JSONObject{{"id", "t2"}}}}}));
    EXPECT_EQ(taskIds(), (QStringList{"t1", "t2"}));
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false}));

    bool ended = false;
    // The callback runs after a failed load too, and takes no argument: the outcome has to be read
    // from the published error.
    tasks().loadTasks(true, [&] { ended = true; });
    answer("tasks", refusal("The server could not read tasks (HTTP 500)."));
    EXPECT_TRUE(ended);
    EXPECT_EQ(taskIds(), (QStringList{"t1", "t2"}));
    EXPECT_EQ(tasks().tasksError.get(), "The server could not read tasks (HTTP 500).");
    EXPECT_FALSE(tasks().tasksLoading.get());

    // An empty list and a reply without a "tasks" key both mean no tasks. Neither is a failure, so
    // the rows go, and so does the error left by the refusal above.
    for (const JSONObject& details : {JSONObject{{"tasks", JSONArray{}}}, JSONObject{{"count", JSONValue(0)}}}) {
        tasks().loadTasks(true);
        answer("tasks", ScriptedHelperRunner::success(details, "No open tasks"));
        EXPECT_TRUE(taskIds().isEmpty());
        EXPECT_FALSE(tasks().tasksError.get());
    }
}

TEST_F(TasksStateTest, anUnforcedLoadWhileOneRunsEndsAtOnceAndRunsNothing) {
    tasks().loadTasks(true);
    bool ended = false;
    tasks().loadTasks(false, [&] { ended = true; });
    // The callback runs while the first load is still open, so for an unforced call it is no
    // promise that the rows are fresh.
    EXPECT_TRUE(ended);
    EXPECT_EQ(callsOf("tasks"), 1);
    answer("tasks", taskListing({"t1"}));
    EXPECT_EQ(taskIds(), QStringList{"t1"});
    // With nothing running, an unforced call loads.
    tasks().loadTasks();
    EXPECT_EQ(callsOf("tasks"), 2);
}

TEST_F(TasksStateTest, aForcedLoadWhileOneRunsWaitsForItThenRunsItsOwn) {
    tasks().loadTasks(true);
    bool ended = false;
    // A load already running may have read the tasks before a change, so a forced call does not
    // settle for its answer and loads again afterwards.
    tasks().loadTasks(true, [&] { ended = true; });
    EXPECT_EQ(callsOf("tasks"), 1);
    answerCall(0, taskListing({"old"}));
    EXPECT_EQ(taskIds(), QStringList{"old"});
    EXPECT_FALSE(ended);
    // The first answer both publishes its rows and starts the waiting load, whose call therefore
    // has index 1.
    ASSERT_EQ(callsOf("tasks"), 2);
    // A load is running again by now, so loading still reads true although the first one has
    // ended.
    EXPECT_TRUE(tasks().tasksLoading.get());
    answerCall(1, taskListing({"new"}));
    EXPECT_TRUE(ended);
    EXPECT_EQ(taskIds(), QStringList{"new"});
}

TEST_F(TasksStateTest, twoForcedWaitersEachRunTheirOwnLoadAndOnlyTheLaterOneFreesTheSlot) {
    tasks().loadTasks(true);
    int ended = 0;
    tasks().loadTasks(true, [&] { ++ended; });
    tasks().loadTasks(true, [&] { ++ended; });
    answerCall(0, taskListing({"first"}));
    // The first load plus one for each waiter: both start on the same answer and run side by side,
    // and are not merged into one.
    ASSERT_EQ(callsOf("tasks"), 3);
    EXPECT_EQ(ended, 0);

    // The earlier-started waiter's load ends first: the later one still holds the slot, so an
    // unforced call runs nothing.
    answerCall(1, taskListing({"second"}));
    EXPECT_EQ(ended, 1);
    tasks().loadTasks(false);
    EXPECT_EQ(callsOf("tasks"), 3);

    // The newest load's answer is the one shown.
    answerCall(2, taskListing({"third"}));
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(taskIds(), QStringList{"third"});
    // The slot is free once the later waiter's load has ended, so this unforced call runs where
    // the one above did nothing.
    tasks().loadTasks(false);
    EXPECT_EQ(callsOf("tasks"), 4);
}

// Two loads run at once (two forced waiters start together); the newer ends first: what the older
// one answers after it, rows or a failure, is not shown over it.
TEST_F(TasksStateTest, anOlderLoadEndingLastLeavesTheNewerAnswerShown) {
    for (const bool olderFails : {true, false}) {
        SCOPED_TRACE(olderFails ? "the older fails" : "the older lists other rows");
        destroyModel();
        // The model is new in each round, but the helper keeps its recorded calls. Indices
        // therefore count from here: 0 in the first round and 3 in the second.
        const qsizetype first = helper.callCount();
        tasks().loadTasks(true);
        tasks().loadTasks(true);
        tasks().loadTasks(true);
        answerCall(first, taskListing({"first"}));
        // The helper has seen nothing but "tasks" calls in this test, so their total equals the
        // starting index plus this round's three.
        ASSERT_EQ(callsOf("tasks"), first + 3);
        answerCall(first + 2, taskListing({"newest"}));
        // Loading ends with the newest load, even though the older one is still unanswered.
        EXPECT_FALSE(tasks().tasksLoading.get());
        answerCall(first + 1, olderFails ? refusal("Could not reach the glasses server.") : taskListing({"older"}));
        EXPECT_EQ(taskIds(), QStringList{"newest"});
        // In the failing round this shows that the late refusal leaves no error over the newer,
        // successful answer.
        EXPECT_EQ(tasks().tasksError.get(), std::nullopt);
        EXPECT_FALSE(tasks().tasksLoading.get());
    }
}

TEST_F(TasksStateTest, theDerivedDomainListComesFromTheLoadedTasks) {
    DomainOptionsState& domains = model().domains();
    // With no tasks loaded there is nothing to derive from, and two fixed domains stand in.
    EXPECT_EQ(domains.derivedDomainOptions(),
              (QList<DomainOption>{{"personal", "Personal", "P"}, {"business", "Business", "B"}}));
    JSONArray rows;
    // The repeated "work", the empty domain and the row added below without one give no options of
    // their own, so six rows yield three, sorted by id. Names and initials come from the id's
    // parts: "side-project" becomes "Side Project" and "SP".
    for (const char* domain : {"work", "home", "work", "", "side-project"})
        rows.append(JSONObject{{"id", "t"}, {"domain", domain}});
    rows.append(JSONObject{{"id", "t"}});
    tasks().loadTasks(true);
    answer("tasks", ScriptedHelperRunner::success({{"tasks", rows}}));
    domains.loadDomains();
    // The refusal makes the derived list the published one; had the load succeeded, the helper's
    // reply would have been in play as well.
    answer("domains", refusal("Could not reach the glasses server. Check that it is running, then try again."));
    EXPECT_EQ(
        domains.domainOptions.get(),
        (QList<DomainOption>{{"home", "Home", "H"}, {"side-project", "Side Project", "SP"}, {"work", "Work", "W"}}));
}

}  // namespace
