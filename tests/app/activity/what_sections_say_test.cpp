// What every section and surface of the Activity window says of a failure and of the server's
// state, on screen (offscreen): a raw answer the helper passes on from the server ("Request
// failed (404).", a route an older server lacks) reaches no surface as it came, whichever way the
// reply arrives; and while the status knows the server is not there or not running, every section
// says it in the bar's words and shows none of the server's rows it listed before. What this
// computer holds itself (the sessions on disk) stays.
#include <functional>
#include <tuple>
#include <gtest/gtest.h>

#include "activity/activity_figures.h"
#include "activity/activity_section_list.h"
#include "app/activity/every_section_window.h"
#include "app/activity/section_loads.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"

namespace {

// The expected sentences are compared letter for letter with the whole text of something on
// screen, so a change of wording in the application has to be made here too. The same strings
// serve the surface rows and the section-by-section test further down.
const QString installAdvice = QStringLiteral("Install the Kiv server from the Kiv Control panel, then refresh.");
const QString notInstalled = QStringLiteral("Server not installed");
const QString routeMissing = QStringLiteral(
    "This Kiv server does not offer this yet. Update the Kiv server from the Kiv Control panel, then try again.");

// SurfaceCase holds a function that takes the fixture, and the fixture takes SurfaceCase as its
// parameter, so one of the two has to be declared ahead of the other.
class WhatSectionsSay;

struct SurfaceCase {
    const char* surface;
    ActivitySection section;
    // Puts the surface in the state the row is about, through the model and the scripted helper.
    std::function<void(WhatSectionsSay&)> meet;
    // Each entry must equal one visible text in full. An empty list is allowed: such a row proves
    // only what stays off the screen.
    QStringList shown;
    // Each entry is looked for inside every visible text, so a fragment is enough: "Request
    // failed" catches "Request failed (404)." and also a longer sentence that quotes it.
    QStringList notShown;
};

// GoogleTest finds this by argument type and prints the row's name when it describes the
// parameter, as it has no readable form for a struct that holds a function.
void PrintTo(const SurfaceCase& c, std::ostream* out) { *out << c.surface; }

// The rows' functions live outside the class, so the helpers they call, and the two names taken
// from ControllerFixture, stand in its public part. A row scripts the helper, publishes a status,
// shows a section and acts on the model; the test body then reads the window.
class WhatSectionsSay : public ControllerFixture, public testing::WithParamInterface<SurfaceCase> {
public:
    using ControllerFixture::helper;
    using ControllerFixture::model;
    // Writes the status straight into the model, with no helper call. It replaces the whole
    // status, so fields not set here return to their defaults, and running is true for
    // "managedHealthy" alone: "stopped" and "notInstalled" both leave it false.
    void publish(const QString& runtimeState) {
        ServerStatus status;
        status.runtimeState = runtimeState;
        status.running = runtimeState == QLatin1String("managedHealthy");
        model().core().status.set(status);
    }
    // Scripts the same refusal for each subcommand, so whichever of the calls reaches the surface
    // carries the text the row forbids.
    void refuseEveryCall(const QStringList& subcommands, const QString& message) {
        for (const QString& subcommand : subcommands) helper.replyAutomatically(subcommand, refusal(message));
    }
    void answerEveryCall(const QString& subcommand, const JSONObject& details) {
        helper.replyAutomatically(subcommand, ScriptedHelperRunner::success(details));
    }
    // Builds the window on the fixture's model. The memories subview is chosen before the window
    // shows and the section is selected, so the section opens on the view the row is about.
    // Settling at the end puts the section on screen before the row goes on to change the model.
    void show(ActivitySection section, MemoriesSubview memories = MemoriesSubview::allMemories) {
        window_ = everySectionWindow(model());
        window_->windowState().memoriesSubview = memories;
        window_->show();
        window_->select(section);
        settle();
    }
    ActivityWindow& window() { return *window_; }
    // Reads through window_, so a row must have called show() before the test body gets here.
    QStringList visibleTexts() const { return visibleWindowTexts(*window_); }

private:
    // A member of the derived class is destroyed before the base's members, so the window goes
    // before the model it was built on. Moving it into a longer-lived place would turn that order
    // round.
    std::unique_ptr<ActivityWindow> window_;
};

// Lets the row set its scene, then takes one snapshot of the window's texts and judges both lists
// by it, so that wanted and unwanted texts are checked at the same moment. The snapshot is also
// the trace, which makes a failure list all that was on screen.
TEST_P(WhatSectionsSay, theUsersWordsAndTheBarsState) {
    const SurfaceCase& c = GetParam();
    c.meet(*this);
    // Many rows end by changing the model after show() has settled; without this second pass the
    // snapshot could miss that last change.
    settle();
    const QStringList texts = visibleTexts();
    SCOPED_TRACE(texts.join(" | ").toStdString());
    for (const QString& text : c.shown) EXPECT_TRUE(texts.contains(text)) << "missing: " << text.toStdString();
    for (const QString& text : c.notShown)
        for (const QString& seen : texts)
            EXPECT_FALSE(seen.contains(text)) << "shown: " << seen.toStdString();
}

// The refusal names both a version and a route. The sentence expected on screen keeps 6.44.0 and
// drops "/api/tasks/task_3", which is why the task rows forbid "/api/" and "is not there".
const QString taskRoute = QStringLiteral("Update the managed server to 6.44.0 or newer for this (/api/tasks/task_3 is not there).");
const QString taskNeeds = QStringLiteral(
    "This needs Kiv server 6.44.0 or newer. Update the Kiv server from the Kiv Control panel, then try again.");
// Used in two ways: as the refusal the helper gives to a reload, and as an error set directly in
// the task state. Both must give way to the server's state.
const QString unreachable =
    QStringLiteral("Could not reach the glasses server. Check that it is running, then try again.");

// One task and its domain. The id "task_3" and the domain "personal" are the pair the Done row
// passes to setTaskChecked, and the title is the text the later row expects to vanish, so these
// values have to change together.
JSONObject listedTask() {
    return {{"tasks", JSONArray{JSONObject{{"id", "task_3"}, {"domain", "personal"}, {"title", "File the tax return"},
                                           {"text", "File the tax return"}, {"column", "other"}}}},
            {"domains", JSONArray{JSONObject{{"name", "personal"}}}}};
}

// Tasks listed while the server ran, then the status finds it gone and a reload cannot reach it.
void tasksListedThenServerGone(WhatSectionsSay& test) {
    // The answer is scripted before anything can ask for tasks, as showing the section or loading
    // it may make the call at once.
    test.answerEveryCall(QStringLiteral("tasks"), listedTask());
    test.publish(QStringLiteral("managedHealthy"));
    test.show(ActivitySection::tasks);
    test.model().tasks().loadTasks(true);
    // The row has to be listed before the server goes. Without this pass the first load might
    // still be under way, and the later absence of the task would prove nothing.
    settle();
    test.publish(QStringLiteral("notInstalled"));
    // Scripting "tasks" a second time is meant to take over from the success above, so the reload
    // that follows fails while the model has already held a good list.
    test.refuseEveryCall({QStringLiteral("tasks")}, unreachable);
    test.model().tasks().loadTasks(true);
}

// Each number gives a distinct turn: turn(2) has the id "turn-2", the time 1767000002 and the
// question "What is on my calendar 2". The questions share their beginning, so one forbidden
// fragment covers all the turns.
GlassesTurn turn(int number) {
    return GlassesTurn::make(QStringLiteral("turn-%1").arg(number), number, 1'767'000'000.0 + number,
                             QStringLiteral("What is on my calendar %1").arg(number),
                             QStringLiteral("Answer %1").arg(number), QStringLiteral("s1"), QStringLiteral("glasses"));
}

// Each row becomes a test of its own with a fresh fixture, so nothing scripted or published in one
// row reaches the next. Within a row the order counts: replies first, then the status, then the
// window, then the action, because a call made before its reply is scripted would not get it
// automatically.
const SurfaceCase surfaceCases[] = {
    // A failure in the user's words, whichever path the reply takes to the surface.
    {"suggested merges, the engine and the list refused", ActivitySection::meetings,
     [](WhatSectionsSay& test) {
         // Both calls are refused with the raw sentence, so the row passes only if the wording is
         // replaced whichever of the two failures the surface shows.
         test.refuseEveryCall({QStringLiteral("meeting-engine-status"), QStringLiteral("meeting-suggestions")},
                              QStringLiteral("Request failed (404)."));
         test.show(ActivitySection::meetings);
         test.model().meetingSuggestions().openMeetingSuggestions();
     },
     {routeMissing},
     {QStringLiteral("Request failed")}},
    {"suggested merges, an answer the route refused", ActivitySection::meetings,
     [](WhatSectionsSay& test) {
         test.answerEveryCall(QStringLiteral("meeting-engine-status"), {{"mode", "imports"}});
         // Here the helper's call itself succeeds: the refusal is in the details, as routeState,
         // and the raw sentence travels as the reply's message. Rewording done only for failed
         // calls would miss it. The row sets no wanted text and checks only that the raw one stays
         // away.
         test.helper.replyAutomatically(QStringLiteral("meeting-suggestions"),
                                        ScriptedHelperRunner::success({{"routeState", "refused"}},
                                                                      QStringLiteral("Request failed (404).")));
         test.show(ActivitySection::meetings);
         test.model().meetingSuggestions().openMeetingSuggestions();
     },
     {},
     {QStringLiteral("Request failed")}},
    {"import meetings", ActivitySection::meetings,
     [](WhatSectionsSay& test) {
         // All four calls get the same refusal, so the raw sentence is caught from whichever of
         // them it would come.
         test.refuseEveryCall({QStringLiteral("meeting-recorders-detect"), QStringLiteral("fireflies-key-status"),
                               QStringLiteral("meeting-import-status"), QStringLiteral("meeting-engine-status")},
                              QStringLiteral("Request failed (404)."));
         test.show(ActivitySection::meetings);
         test.model().meetingImport().openMeetingImport();
     },
     {routeMissing},
     {QStringLiteral("Request failed")}},
    {"tasks, Done refused by an older server", ActivitySection::tasks,
     [](WhatSectionsSay& test) {
         test.answerEveryCall(QStringLiteral("tasks"), listedTask());
         test.refuseEveryCall({QStringLiteral("task-check")}, taskRoute);
         test.publish(QStringLiteral("managedHealthy"));
         test.show(ActivitySection::tasks);
         test.model().tasks().loadTasks(true);
         // Lets the listed task arrive before Done is pressed on it; setTaskChecked names it by id
         // and domain.
         settle();
         test.model().tasks().setTaskChecked(QStringLiteral("task_3"), QStringLiteral("personal"), true);
     },
     {taskNeeds},
     {QStringLiteral("/api/"), QStringLiteral("is not there")}},
    {"tasks, Capture refused by an older server", ActivitySection::tasks,
     [](WhatSectionsSay& test) {
         test.answerEveryCall(QStringLiteral("tasks"), listedTask());
         // Only the capture is refused while the list itself loads, so the sentence expected on
         // screen can come from the capture alone.
         test.refuseEveryCall({QStringLiteral("task-capture")}, taskRoute);
         test.publish(QStringLiteral("managedHealthy"));
         test.show(ActivitySection::tasks);
         test.model().tasks().captureTask(QStringLiteral("personal"), QStringLiteral("Call the bank"), std::nullopt);
     },
     {taskNeeds},
     {QStringLiteral("/api/"), QStringLiteral("is not there")}},
    // Each learning view names the version it needs, and no topic of another view.
    {"memories, recent learning on an older server", ActivitySection::memories,
     [](WhatSectionsSay& test) {
         // Both learning views call this same subcommand, so the version in the refusal is what
         // tells them apart. This row answers 6.44.5 and forbids 6.44.6; the next does the
         // reverse.
         test.refuseEveryCall({QStringLiteral("context-learning")},
                              QStringLiteral("Update the managed server to 6.44.5 or newer to see recent learning and knowledge."));
         test.publish(QStringLiteral("managedHealthy"));
         test.show(ActivitySection::memories, MemoriesSubview::recentLearning);
         test.model().learningFeed().loadLearningEvents();
     },
     {QStringLiteral("This needs Kiv server 6.44.5 or newer. Update the Kiv server from the Kiv Control panel, then try again.")},
     {QStringLiteral("6.44.6"), QStringLiteral("managed server")}},
    {"memories, to review on an older server", ActivitySection::memories,
     [](WhatSectionsSay& test) {
         // The refusal speaks of recent learning although the view is the one to review. Keeping
         // the version and dropping the rest of the sentence is what lets "6.44.6" through and
         // holds "recent learning" back.
         test.refuseEveryCall({QStringLiteral("context-learning")},
                              QStringLiteral("Update the managed server to 6.44.6 or newer to see recent learning and knowledge."));
         test.publish(QStringLiteral("managedHealthy"));
         test.show(ActivitySection::memories, MemoriesSubview::toReview);
         test.model().learningFeed().loadToReviewEvents();
     },
     {QStringLiteral("This needs Kiv server 6.44.6 or newer. Update the Kiv server from the Kiv Control panel, then try again.")},
     {QStringLiteral("6.44.5"), QStringLiteral("recent learning")}},

    // The server's state from the status, as the bar says it, in every section.
    {"the bar", ActivitySection::messages, [](WhatSectionsSay& test) {
         test.publish(QStringLiteral("notInstalled"));
         test.show(ActivitySection::messages);
     },
     {notInstalled},
     {QStringLiteral("Server offline")}},
    {"messages, a stopped load while nothing is installed", ActivitySection::messages,
     [](WhatSectionsSay& test) {
         test.publish(QStringLiteral("notInstalled"));
         test.show(ActivitySection::messages);
         // The load says the server is stopped while the status says it is not installed. The
         // status has to win, or the user would be told to start a server that is not there.
         test.model().recentTurns().recentGlassesStatus.set(RecentGlassesStatus::serverStopped);
     },
     {notInstalled, installAdvice},
     {QStringLiteral("Server stopped"), QStringLiteral("Start the Kiv server, then refresh.")}},
    {"messages, stopped", ActivitySection::messages,
     [](WhatSectionsSay& test) {
         // The counterpart of the row above: the load's outcome is the same and only the published
         // state differs, so the words must follow the status and not be fixed to the
         // not-installed ones.
         test.publish(QStringLiteral("stopped"));
         test.show(ActivitySection::messages);
         test.model().recentTurns().recentGlassesStatus.set(RecentGlassesStatus::serverStopped);
     },
     {QStringLiteral("Server stopped"), QStringLiteral("Start the Kiv server, then refresh.")},
     {notInstalled}},
    {"messages, turns listed before the server went", ActivitySection::messages,
     [](WhatSectionsSay& test) {
         test.show(ActivitySection::messages);
         test.model().recentTurns().recentMessages.set({turn(1), turn(2), turn(3)});
         test.model().recentTurns().recentGlassesStatus.set(RecentGlassesStatus::ready);
         // Puts the three turns on screen first, so that what follows tests their removal and not
         // merely their failure to appear.
         settle();
         // Nothing but the status changes here. The model was given its turns and the ready state
         // and no new load is asked for, so the rows have to be hidden on the strength of the
         // status.
         test.publish(QStringLiteral("notInstalled"));
     },
     {notInstalled, installAdvice},
     {QStringLiteral("What is on my calendar"), QStringLiteral("Newest first")}},
    {"threads, their headline while nothing is installed", ActivitySection::threads,
     [](WhatSectionsSay& test) {
         test.publish(QStringLiteral("notInstalled"));
         // The headline is put in the model by hand before the window exists, standing for a count
         // left from an earlier load. Forbidding "25 shown" is enough to catch the whole line.
         test.model().contextRecords().threadHeadline.set(QStringLiteral("25 shown \u00B7 0 active"));
         test.show(ActivitySection::threads);
     },
     {notInstalled, installAdvice},
     {QStringLiteral("25 shown"), QStringLiteral("Choose Kiv Data in the Kiv Control panel")}},
    {"memories, their headline while nothing is installed", ActivitySection::memories,
     [](WhatSectionsSay& test) {
         test.publish(QStringLiteral("notInstalled"));
         test.model().contextRecords().memoryHeadline.set(QStringLiteral("25 stored"));
         test.show(ActivitySection::memories);
     },
     {notInstalled, installAdvice},
     {QStringLiteral("25 stored"), QStringLiteral("Choose Kiv Data in the Kiv Control panel")}},
    {"tasks, a failed load while nothing is installed", ActivitySection::tasks,
     [](WhatSectionsSay& test) {
         test.publish(QStringLiteral("notInstalled"));
         test.show(ActivitySection::tasks);
         // Sets the end state of a failed load directly, with loading over and an error present,
         // so the row does not depend on a helper reply.
         test.model().tasks().tasksLoading.set(false);
         test.model().tasks().tasksError.set(unreachable);
     },
     {notInstalled, installAdvice},
     {unreachable}},
    {"tasks, rows listed before the server went", ActivitySection::tasks, tasksListedThenServerGone,
     {notInstalled, installAdvice},
     {unreachable, QStringLiteral("File the tax return")}},
    {"sessions, the live state's banner while nothing is installed", ActivitySection::sessions,
     [](WhatSectionsSay& test) {
         test.publish(QStringLiteral("notInstalled"));
         test.model().sessionList().claudeSessionsEnabled.set(true);
         // The same route_absent state is used here and in the next row; only the published status
         // differs. With nothing installed, an offer to update would make no sense, so the banner
         // must give the two sentences joined as one text: "Server not installed. Install the Kiv
         // server from the Kiv Control panel, then refresh."
         test.model().sessionHooks().sessionHooksState.set(QStringLiteral("route_absent"));
         test.show(ActivitySection::sessions);
     },
     {notInstalled + QStringLiteral(". ") + installAdvice},
     {QStringLiteral("6.48.0"), QStringLiteral("Update Server")}},
    {"sessions, the live state's banner on an older server", ActivitySection::sessions,
     [](WhatSectionsSay& test) {
         // With a healthy server the missing route does mean an older version, so the banner names
         // 6.48.0 and offers the update.
         test.publish(QStringLiteral("managedHealthy"));
         test.model().sessionList().claudeSessionsEnabled.set(true);
         test.model().sessionHooks().sessionHooksState.set(QStringLiteral("route_absent"));
         test.show(ActivitySection::sessions);
     },
     {QStringLiteral("Live session state needs Kiv server 6.48.0 or later."), QStringLiteral("Update Server")},
     {notInstalled}},
};

// Without a naming function the tests are numbered by their place in the table, so inserting a row
// shifts the numbers of those after it; the printed row name is the steadier guide.
INSTANTIATE_TEST_SUITE_P(EverySurface, WhatSectionsSay, testing::ValuesIn(surfaceCases));

// How the server goes: the status a pass publishes, and the words the bar and a section say.
struct ServerGone {
    // Becomes the end of a test name, so it may hold only letters, digits and underscores and must
    // differ from row to row.
    const char* name;
    const char* runtimeState;
    // Looked for as one whole visible text while the server is gone, and must have left the screen
    // again once it is back.
    QString said;
    QString advice;
};

const QString conflict = QStringLiteral("Ownership conflict");
const QString conflictAdvice = QStringLiteral(
    "Another program answers on the Kiv server's port, and Kiv Control will not stop or replace it. Quit that "
    "program, then choose Repair Managed Runtime in the Kiv Control panel.");

const ServerGone serverGoings[] = {
    {"notInstalled", "notInstalled", notInstalled, installAdvice},
    // A server answers on the port that is not this computer's job: not ours, so none of its rows.
    {"ownerConflict", "ownerConflict", conflict, conflictAdvice},
};

// Each section of the rail's own list as the server goes and returns, twice: where the rows are
// the server's answers, the section frame puts the state in the bar's words in their place (the
// header, the list, a calendar beside it) and the section loads again by itself once the server
// runs; the sessions on this computer stay.
class EverySectionAsTheServerGoes : public SectionLoadFixture,
                                    public testing::WithParamInterface<std::tuple<ActivitySection, ServerGone>> {
protected:
    const ServerGone& going() const { return std::get<1>(GetParam()); }
    // Also sets the separate ownerConflict flag, so the flag and the state text never disagree in
    // what is published. Settling here means the checks can read the window straight afterwards.
    void publishGone() {
        ServerStatus status;
        status.runtimeState = QString::fromLatin1(going().runtimeState);
        status.ownerConflict = status.runtimeState == QLatin1String("ownerConflict");
        model().core().status.set(status);
        settle();
    }
    // Asks whether the frame's body is hidden within the window. A content view that is no such
    // frame, or a frame without a body, counts as not shown, so the checks that expect a body fail
    // there instead of crashing.
    bool bodyShown() const {
        const auto* frame = qobject_cast<const ActivitySectionListFrame*>(window_->contentView());
        return frame && frame->body() && frame->body()->isVisibleTo(window_.get());
    }
};

TEST_P(EverySectionAsTheServerGoes, itsRowsGiveWayToTheServersStateAndComeBackByThemselves) {
    const ActivitySection shown = std::get<0>(GetParam());
    const SectionLoad* section = sectionLoadOf(shown);
    // The pointer is used two lines below, so the test stops here when a rail section has no entry
    // among the loads. Adding a section to the rail therefore means adding its load as well.
    ASSERT_NE(section, nullptr) << "every section of the rail has its load";
    use(*section);
    // This one flag turns the expectations round. When it is true, the advice replaces the row and
    // the body is hidden while the server is gone; when false, the row and body stay and the
    // advice does not appear.
    const bool serverAnswers = sectionShowsServerAnswers(shown);
    tick();
    show();
    answerLoad(ScriptedHelperRunner::success(load().answered));
    // The row must be on screen before the server goes, otherwise its absence afterwards would
    // pass for the wrong reason.
    ASSERT_TRUE(shows(load().row)) << seen();
    // The second round starts from what the first left behind, so it catches a section that hides
    // its rows or reloads only the first time.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        publishGone();
        EXPECT_TRUE(visibleTexts().contains(going().said)) << "the bar says it" << seen();
        EXPECT_FALSE(shows(QStringLiteral("Server offline"))) << seen();
        EXPECT_EQ(shows(going().advice), serverAnswers) << seen();
        EXPECT_EQ(shows(load().row), !serverAnswers) << seen();
        EXPECT_EQ(bodyShown(), !serverAnswers);
        // Counted after the server has gone and just before the tick, so loads made earlier cannot
        // pass for the one the server's return should cause.
        const qsizetype before = loads();
        tick();
        // Only sections that show the server's answers need a reply here. The others must show
        // their row below without having been given a new one.
        if (serverAnswers) {
            EXPECT_GT(loads(), before) << "the section loads again once the server runs, without a click";
            answerLoad(ScriptedHelperRunner::success(load().answered));
        }
        EXPECT_TRUE(shows(load().row)) << seen();
        EXPECT_FALSE(shows(going().said)) << seen();
        EXPECT_TRUE(bodyShown());
    }
}

// Pairs every rail section with both ways of going, and names each test from the two, ending in
// "_notInstalled" or "_ownerConflict", so a failure tells which pair it was.
INSTANTIATE_TEST_SUITE_P(TheRailsSections, EverySectionAsTheServerGoes,
                         testing::Combine(testing::ValuesIn(allActivitySections), testing::ValuesIn(serverGoings)),
                         [](const testing::TestParamInfo<std::tuple<ActivitySection, ServerGone>>& info) {
                             return sectionRawValue(std::get<0>(info.param)).toStdString() + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
// Checks the cards through activityHomeMetric alone, from facts built by hand, with no window or
// helper. The cards use their own short capitals: the state the bar calls "Ownership conflict" is
// "CONFLICT" here.
TEST(ServerStateOnHomeCards, theCaptionsSayWhatTheBarSays) {
    struct Case {
        const char* runtimeState;
        ActivitySection section;
        const char* caption;
    };
    for (const Case& c : {Case{"notInstalled", ActivitySection::memories, "NOT INSTALLED"},
                          Case{"notInstalled", ActivitySection::threads, "NOT INSTALLED"},
                          Case{"notInstalled", ActivitySection::messages, "NOT INSTALLED"},
                          Case{"notInstalled", ActivitySection::tasks, "NOT INSTALLED"},
                          Case{"notInstalled", ActivitySection::speakers, "NOT INSTALLED"},
                          Case{"stopped", ActivitySection::threads, "STOPPED"},
                          Case{"stopped", ActivitySection::tasks, "STOPPED"},
                          // A status that names no state keeps the cards' own words.
                          Case{"", ActivitySection::memories, "SETUP NEEDED"},
                          Case{"", ActivitySection::messages, "REFRESH"},
                          Case{"notInstalled", ActivitySection::meetings, "NOT INSTALLED"},
                          Case{"stopped", ActivitySection::meetings, "STOPPED"},
                          Case{"ownerConflict", ActivitySection::messages, "CONFLICT"},
                          Case{"ownerConflict", ActivitySection::tasks, "CONFLICT"},
                          Case{"ownerConflict", ActivitySection::memories, "CONFLICT"},
                          // What this computer holds itself does not wait for the server.
                          Case{"notInstalled", ActivitySection::sessions, "REFRESH"}}) {
        ActivityHomeFacts facts;
        facts.status.runtimeState = QString::fromLatin1(c.runtimeState);
        // What the sections counted while the server ran is not what the cards say once it went.
        if (!QString::fromLatin1(c.runtimeState).isEmpty()) {
            // Counts that are not zero make a leak visible: with 30 messages and "notInstalled",
            // the messages card must still give a dash and "NOT INSTALLED", not 30.
            facts.recentMessages = 30;
            facts.tasks = 3;
            facts.speakerMeetings = 4;
            facts.libraryMeetings = 40;
            facts.libraryMonthTitle = QStringLiteral("December 2026");
        }
        // The fixed C locale keeps the result from depending on the language settings of the
        // machine that runs the test.
        const ActivityHomeMetric metric = activityHomeMetric(c.section, facts, QLocale::c());
        EXPECT_EQ(metric.count, QStringLiteral("\u2014")) << c.runtimeState;
        EXPECT_EQ(metric.unit, QString::fromLatin1(c.caption)) << c.runtimeState << " " << int(c.section);
    }
}

// Every card of the rail's sections: a card of the server's answers says its state, the sessions'
// card keeps what this computer holds.
TEST(ServerStateOnHomeCards, everySectionOfTheServerSaysItsState) {
    for (const ActivitySection section : allActivitySections) {
        ActivityHomeFacts facts;
        facts.status.runtimeState = QStringLiteral("notInstalled");
        // Every section's count is filled, the sessions' included, so no card can fall back to a
        // caption merely because it has nothing to count.
        facts.recentMessages = facts.tasks = facts.speakerMeetings = facts.libraryMeetings = facts.claudeSessions = 3;
        const ActivityHomeMetric metric = activityHomeMetric(section, facts, QLocale::c());
        // Comparing two truths checks both directions at once: a card of the server's answers must
        // say the state, and a card of this computer's own data must not.
        EXPECT_EQ(metric.unit == QLatin1String("NOT INSTALLED"), sectionShowsServerAnswers(section))
            << sectionRawValue(section).toStdString() << " " << metric.unit.toStdString();
    }
}
