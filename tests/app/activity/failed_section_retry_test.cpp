// A section whose load failed while the server runs (the route answered 500, say) loads again at
// the next status the loop publishes, one load at a time, keeping its list view, until a load
// goes through: then its rows show and the error is gone, and the ticks that follow load nothing
// more. A section that loaded, with rows or with none, is never loaded again by a tick, unless
// the poll of the sections' routes finds the Tasks route failing under its rows.
#include <cctype>
#include <gtest/gtest.h>

#include "app/activity/every_section_window.h"
#include "app/activity/section_loads.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"

namespace {

class FailedSectionRetry : public SectionLoadFixture, public testing::WithParamInterface<SectionLoad> {
protected:
    FailedSectionRetry() { use(GetParam()); }
};

}  // namespace

TEST_P(FailedSectionRetry, aSectionLoadIsTriedAgainAtEachTickUntilItGoesThrough) {
    const SectionLoad& pane = GetParam();
    tick();
    show();
    ASSERT_GT(loads(), 0) << "choosing the section loads it";
    answerLoad(refusal(serverError));
    EXPECT_TRUE(shows(pane.failureSaid)) << "the failed load is said" << seen();
    QWidget* const list = window_->contentView();

    const qsizetype failed = loads();
    tick();
    ASSERT_GT(loads(), failed) << "the next tick loads the failed section again";
    const qsizetype retried = loads();
    tick();
    EXPECT_EQ(loads(), retried) << "a tick while that load runs starts no second one";
    answerLoad(refusal(serverError));
    EXPECT_TRUE(shows(pane.failureSaid)) << seen();

    const qsizetype failedAgain = loads();
    tick();
    ASSERT_GT(loads(), failedAgain) << "a load that failed again is tried again at the next tick";
    answerLoad(ScriptedHelperRunner::success(pane.answered));
    EXPECT_FALSE(shows(pane.failureSaid)) << "the error goes once a load goes through" << seen();
    if (!pane.row.isEmpty()) EXPECT_TRUE(shows(pane.row)) << "the rows show" << seen();
    EXPECT_EQ(window_->contentView(), list) << "the list the user was in stays, with its place";

    const qsizetype loaded = loads();
    tick();
    tick();
    EXPECT_EQ(loads(), loaded) << "a section that loaded is not loaded again";
}

// The user chooses the section again while a tick's retry of it runs: one load of the list at a
// time, and the answer shown is the one to the newest ask, even when the older one ends last and
// failed.
TEST_P(FailedSectionRetry, theUsersOwnLoadWaitsForTheRetryAndTheNewestAnswerStands) {
    const SectionLoad& pane = GetParam();
    tick();
    show();
    answerLoad(refusal(serverError));
    tick();
    ASSERT_EQ(openLoads().size(), 1) << "the tick retries the failed section";
    const qsizetype usersAsk = helper.callCount();
    window_->select(pane.section);
    settle();
    EXPECT_EQ(openLoads().size(), 1) << "the user's load does not run beside the retry";
    // The newest open call is answered first; whatever the user asked gets the rows, what the
    // retry asked fails.
    for (QList<qsizetype> open = openLoads(); !open.isEmpty(); open = openLoads()) {
        const qsizetype newest = open.last();
        helper.complete(newest, newest >= usersAsk ? ScriptedHelperRunner::success(pane.answered) : refusal(serverError));
        settle();
    }
    EXPECT_GE(latestCall(pane.subcommand), usersAsk) << "the user's ask was loaded";
    EXPECT_FALSE(shows(pane.failureSaid)) << "no older failure stands over the newer answer" << seen();
    if (!pane.row.isEmpty()) EXPECT_TRUE(shows(pane.row)) << seen();
}

TEST_P(FailedSectionRetry, aSectionThatLoadedIsNotLoadedAgainByATick) {
    for (const bool withRows : {true, false}) {
        SCOPED_TRACE(withRows ? "rows" : "no rows");
        destroyModel();
        tick();
        const qsizetype before = loads();
        show();
        ASSERT_GT(loads(), before) << "choosing the section loads it";
        answerLoad(ScriptedHelperRunner::success(withRows ? GetParam().answered : GetParam().answeredEmpty));
        const qsizetype loaded = loads();
        tick();
        tick();
        EXPECT_EQ(loads(), loaded);
        window_.reset();
    }
}

TEST(SectionLoads, everySectionOfTheRailHasItsLoad) {
    for (const ActivitySection section : allActivitySections)
        EXPECT_NE(sectionLoadOf(section), nullptr) << sectionRawValue(section).toStdString();
}

class TasksFailureWhileOpen : public SectionLoadFixture {
protected:
    TasksFailureWhileOpen() { use(*sectionLoadOf(ActivitySection::tasks)); }
    // The sections' marks as the poll of the sections' routes last found them: the tasks route
    // answering (with nothing due) or failing.
    void pollFindsTheTasksRoute(bool answering) {
        const JSONObject mark{{"needsYou", answering ? JSONValue(0) : JSONValue()}, {"source", "tasks"}};
        model().activitySignals().activitySignals.set(ActivitySignals(JSONObject{{"tasks", mark}}));
    }
};

// The tasks route begins to fail while its rows are on screen: the poll of the sections' routes
// finds it failing, the next tick loads the list again, and the failure is said over the rows,
// which stay, until the route answers again.
TEST_F(TasksFailureWhileOpen, aFailureThePollFindsIsSaidOverTheKeptRowsUntilTheRouteAnswers) {
    tick();
    show();
    answerLoad(ScriptedHelperRunner::success(load().answered));
    ASSERT_TRUE(shows(load().row)) << seen();
    const qsizetype loaded = loads();
    pollFindsTheTasksRoute(false);
    tick();
    ASSERT_GT(loads(), loaded) << "the failing route the poll found loads the list again";
    answerLoad(refusal(serverError));
    EXPECT_TRUE(shows(load().failureSaid)) << "the failure is said" << seen();
    EXPECT_TRUE(shows(load().row)) << "the rows stay" << seen();

    pollFindsTheTasksRoute(true);
    tick();
    answerLoad(ScriptedHelperRunner::success(load().answered));
    EXPECT_FALSE(shows(load().failureSaid)) << seen();
    const qsizetype recovered = loads();
    tick();
    tick();
    EXPECT_EQ(loads(), recovered) << "a list that loaded, with its route answering, is not loaded again";
}

class SessionsWalkRetry : public ControllerFixture {};

TEST_F(SessionsWalkRetry, aFailedQuickReadWhoseWalkStillRunsIsNotLoadedAgainByATick) {
    publishRunning(model());
    const std::unique_ptr<ActivityWindow> window = everySectionWindow(model());
    window->show();
    window->select(ActivitySection::sessions);
    settle();
    answer(QStringLiteral("claude-sessions"), refusal(serverError));
    settle();
    const qsizetype latest = latestCall(QStringLiteral("claude-sessions"));
    ASSERT_FALSE(helper.isFinished(latest)) << "the failed quick read is followed by a walk of the sessions";
    ASSERT_TRUE(model().sessionList().claudeSessionsError->has_value());
    const qsizetype walking = callsOf(QStringLiteral("claude-sessions"));
    publishRunning(model());
    settle();
    EXPECT_EQ(callsOf(QStringLiteral("claude-sessions")), walking) << "the list still loads: no second load beside it";
}

INSTANTIATE_TEST_SUITE_P(Sections, FailedSectionRetry, ::testing::ValuesIn(sectionLoads),
                         [](const ::testing::TestParamInfo<SectionLoad>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });
