// A section whose load failed while the server runs (the route answered 500, say) loads again at
// the next status the loop publishes, one load at a time, keeping its list view, until a load
// goes through: then its rows show and the error is gone, and the ticks that follow load nothing
// more. A section that loaded, with rows or with none, is never loaded again by a tick.
#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>

#include "app/activity/every_section_window.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"

namespace {

struct FailedLoad {
    const char* name;
    ActivitySection section;
    // Chooses the section's pane before the section is shown.
    std::function<void(ActivityWindowState&)> pane;
    // The call that loads the shown list, and an answer that lists rows.
    QString subcommand;
    JSONObject answered;
    // A text of the rows `answered` lists; empty where the pane has no rows to name.
    QString row;
    // What the pane says of the failed load.
    QString failureSaid;
    // An answer that lists nothing: a load that went fine too.
    JSONObject answeredEmpty;
};

void PrintTo(const FailedLoad& failed, std::ostream* out) { *out << failed.name; }

const QString serverError = QStringLiteral("The server could not load this (HTTP 500).");
// A pane that names the failure says the server's sentence.
const QString inTheServersWords = QStringLiteral("HTTP 500");

void listed(ActivityWindowState&) {}

void settle() {
    for (int turn = 0; turn < 6; ++turn) processPendingEvents();
}

// A pass of the status loop with the server running; every pass publishes, equal or not.
void publishRunning(ControllerModel& model) {
    ServerStatus status;
    status.running = true;
    status.runtimeState = QStringLiteral("managedHealthy");
    status.memoryAvailable = true;
    status.threadsAvailable = true;
    model.core().status.set(status);
}

JSONArray turns() {
    return {JSONObject{{"no", JSONValue(12)},
                       {"sessionId", "g2"},
                       {"timestamp", JSONValue(1742292012)},
                       {"query", "Which road to the harbour?"},
                       {"text", "The coast road."}}};
}

const FailedLoad failedLoads[] = {
    {"messages", ActivitySection::messages, listed, QStringLiteral("recent-messages"), {{"messages", turns()}},
     QStringLiteral("Which road to the harbour?"), QStringLiteral("Could not load messages"), {{"messages", JSONArray{}}}},
    {"threads", ActivitySection::threads, listed, QStringLiteral("context-threads"),
     {{"threads", JSONArray{JSONObject{{"id", "t1"}, {"name", "Launch plan"}}}}, {"activeCount", JSONValue(1)}},
     QStringLiteral("Launch plan"), inTheServersWords, {{"threads", JSONArray{}}}},
    {"memories", ActivitySection::memories, [](ActivityWindowState& s) { s.memoriesSubview = MemoriesSubview::allMemories; },
     QStringLiteral("context-memories"),
     {{"memories", JSONArray{JSONObject{{"id", "m1"}, {"summary", "Prefers the coast road"}}}}, {"total", JSONValue(1)}},
     QStringLiteral("Prefers the coast road"), inTheServersWords, {{"memories", JSONArray{}}}},
    {"knowledge", ActivitySection::memories, [](ActivityWindowState& s) { s.memoriesSubview = MemoriesSubview::knowledge; },
     QStringLiteral("context-graph-status"), {}, {}, inTheServersWords, {}},
    {"tasks", ActivitySection::tasks, listed, QStringLiteral("tasks"),
     {{"tasks", JSONArray{JSONObject{{"id", "task_3"}, {"domain", "personal"}, {"title", "File the tax return"},
                                     {"text", "File the tax return"}, {"column", "other"}}}},
      {"domains", JSONArray{JSONObject{{"name", "personal"}}}}},
     QStringLiteral("File the tax return"), inTheServersWords, {{"tasks", JSONArray{}}}},
    {"meetings", ActivitySection::meetings, listed, QStringLiteral("meetings-library"),
     {{"meetings", JSONArray{JSONObject{{"filename", "standup.md"}, {"month", "2026-12"}, {"date", "2026-12-14"},
                                        {"domain", "work"}, {"title", "Standup"}}}}},
     QStringLiteral("Standup"), inTheServersWords, {{"meetings", JSONArray{}}}},
    {"sessions", ActivitySection::sessions, listed, QStringLiteral("claude-sessions"),
     {{"enabled", JSONValue(true)},
      {"sessions", JSONArray{JSONObject{{"id", "s1"}, {"name", "Fix the login"}, {"updatedAt", "2026-12-30T10:00:00Z"}}}}},
     QStringLiteral("Fix the login"), inTheServersWords, {{"enabled", JSONValue(true)}, {"sessions", JSONArray{}}}},
    {"speakers' voices", ActivitySection::speakers, [](ActivityWindowState& s) { s.speakerSubview = SpeakerSubview::voices; },
     QStringLiteral("voice-directory"),
     {{"profiles", JSONArray{JSONObject{{"name", "Ada"}, {"embeddings", JSONValue(5)}, {"meetingCount", JSONValue(2)}}}}},
     QStringLiteral("1 enrolled"), inTheServersWords, {{"profiles", JSONArray{}}}},
};

class FailedSectionRetry : public ControllerFixture, public testing::WithParamInterface<FailedLoad> {
protected:
    FailedSectionRetry() {
        // What the sections load beside their own list answers at once.
        helper.replyAutomatically(QStringLiteral("domains"),
                                  ScriptedHelperRunner::success({{"domains", JSONArray{JSONObject{{"name", "personal"}}}}}));
        // A list to review needs no explanation of why it is empty.
        helper.replyAutomatically(QStringLiteral("meetings"),
                                  ScriptedHelperRunner::success({{"meetings", JSONArray{JSONObject{{"sessionId", "r1"}, {"title", "Retro"}}}}}));
    }
    void tick() {
        publishRunning(model());
        settle();
    }
    void show() {
        window_ = everySectionWindow(model());
        GetParam().pane(window_->windowState());
        window_->show();
        window_->select(GetParam().section);
        settle();
    }
    qsizetype loads() const { return callsOf(GetParam().subcommand); }
    // Answers every call of the list's subcommand still open, and those its answers start (a
    // session list's quick read is followed by a full walk), until none is left open.
    void answerLoad(const HelperResult& result) {
        for (bool answered = true; answered;) {
            answered = false;
            for (qsizetype index = 0; index < helper.callCount(); ++index) {
                if (helper.isFinished(index) || helper.request(index).arguments.value(0) != GetParam().subcommand) continue;
                helper.complete(index, result);
                answered = true;
            }
            settle();
        }
    }
    QStringList visibleTexts() const { return visibleWindowTexts(*window_); }
    std::string seen() const { return " (shown: " + visibleTexts().join(" | ").toStdString() + ")"; }
    bool shows(const QString& text) const {
        const QStringList texts = visibleTexts();
        return std::ranges::any_of(texts, [&text](const QString& seen) { return seen.contains(text); });
    }

    std::unique_ptr<ActivityWindow> window_;
};

}  // namespace

TEST_P(FailedSectionRetry, aFailedLoadIsTriedAgainAtEachTickUntilItGoesThrough) {
    const FailedLoad& pane = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Sections, FailedSectionRetry, ::testing::ValuesIn(failedLoads),
                         [](const ::testing::TestParamInfo<FailedLoad>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });
