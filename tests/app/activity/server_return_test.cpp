// Every section whose list showed a failed load while the server was away loads again, through the
// one mechanism of the window, when the status says the server is back; a list that loaded, or a
// server still away, loads nothing more.
#include <functional>
#include <ostream>
#include <gtest/gtest.h>

#include "activity/activity_window.h"
#include "activity/meetings/meetings_feature.h"
#include "activity/memories/memories_feature.h"
#include "activity/messages/messages_feature.h"
#include "activity/sessions/sessions_feature.h"
#include "activity/speakers/speakers_feature.h"
#include "activity/tasks/tasks_feature.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"

namespace {

// The feature is made by a function because the window takes ownership of it, so each test needs a
// new one built on its own model.
struct FailedSection {
    ActivitySection section;
    std::function<std::unique_ptr<ActivityFeature>(ControllerModel&)> feature;
    // What the section's list shows after a load that failed with the server away.
    std::function<void(ControllerModel&)> fail;
};

// GoogleTest finds this through the type's namespace and prints the section's name instead of the
// raw bytes of the struct.
void PrintTo(const FailedSection& failed, std::ostream* out) { *out << sectionRawValue(failed.section).toStdString(); }

const QString away = QStringLiteral("Server stopped");

// Each row writes the failure where its section keeps it: a status value for Messages, an error
// text for the others. Memories and Threads share a feature class but have separate error fields.
const FailedSection failedSections[] = {
    {ActivitySection::messages, [](ControllerModel& m) { return std::make_unique<MessagesFeature>(m); },
     [](ControllerModel& m) { m.recentTurns().recentGlassesStatus.set(RecentGlassesStatus::serverStopped); }},
    {ActivitySection::speakers, [](ControllerModel& m) { return std::make_unique<SpeakersFeature>(m); },
     [](ControllerModel& m) {
         m.reviewInbox().reviewError.set(away);
         // Speakers carries its failure in two places, the text and a flag, and the row sets both.
         m.reviewInbox().meetingsLoadFailed.set(true);
     }},
    {ActivitySection::meetings, [](ControllerModel& m) { return std::make_unique<MeetingsFeature>(m); },
     [](ControllerModel& m) { m.meetingLibrary().libraryError.set(away); }},
    {ActivitySection::memories,
     [](ControllerModel& m) { return std::make_unique<ContextSectionFeature>(m, ActivitySection::memories); },
     [](ControllerModel& m) { m.contextRecords().memoryRecordsError.set(away); }},
    {ActivitySection::threads,
     [](ControllerModel& m) { return std::make_unique<ContextSectionFeature>(m, ActivitySection::threads); },
     [](ControllerModel& m) { m.contextRecords().threadRecordsError.set(away); }},
    {ActivitySection::sessions, [](ControllerModel& m) { return std::make_unique<SessionsFeature>(m); },
     [](ControllerModel& m) {
         m.sessionList().claudeSessionsError.set(away);
         // Loading is cleared along with the error, so the state reads as a load that has ended
         // rather than one under way.
         m.sessionList().claudeSessionsLoading.set(false);
     }},
    {ActivitySection::tasks, [](ControllerModel& m) { return std::make_unique<TasksFeature>(m); },
     [](ControllerModel& m) { m.tasks().tasksError.set(away); }},
};

class ServerReturnTest : public ControllerFixture, public ::testing::WithParamInterface<FailedSection> {
protected:
    void setRunning(bool running) {
        // Starting from the current status leaves its other fields as they were.
        ServerStatus status = model().core().status.get();
        status.running = running;
        status.runtimeState = running ? QStringLiteral("running") : QStringLiteral("stopped");
        // The sections' own guards (memory and threads on this server) let their loads through.
        status.memoryAvailable = true;
        // Both flags are true whether the server runs or not, so a load that follows can be put
        // down to the change of running state alone.
        status.threadsAvailable = true;
        model().core().status.set(status);
        // Whatever the new status sets off gets its turn here, before a caller counts the calls.
        processPendingEvents();
    }
};

}  // namespace

TEST_P(ServerReturnTest, ASectionThatShowedAFailedLoadLoadsAgainWhenTheServerIsBack) {
    setRunning(false);
    ActivityFeatures features;
    features.add(GetParam().feature(model()));
    ActivityWindow window(model(), std::move(features));
    window.resize(920, 680);
    window.show();
    window.select(GetParam().section);
    processPendingEvents();
    ASSERT_GT(subcommands().size(), 0) << "choosing the section loads it";
    // The load the choice started ends, failed with the server away (and so do those it starts).
    for (bool open = true; open;) {
        // A pass refuses each open call, then turns the loop, and the passes end when one finds
        // nothing open. If the choice opens calls 0 and 1 and their refusal starts call 2, the
        // second pass refuses 2 and the third finds none. callCount() is read anew at each step,
        // so a call started during complete() is met in the same pass.
        open = false;
        for (qsizetype index = 0; index < helper.callCount(); ++index)
            if (!helper.isFinished(index)) {
                helper.complete(index, refusal(away));
                open = true;
            }
        processPendingEvents();
    }
    // Counted only after the calls have drained, so follow-up loads belong to the baseline and are
    // not mistaken for the reload.
    const qsizetype chosen = subcommands().size();

    // The failure is written into the model directly, so the test does not depend on how each
    // section records a refusal.
    GetParam().fail(model());
    // A second stopped status is a pass without a return, and must start nothing.
    setRunning(false);
    EXPECT_EQ(subcommands().size(), chosen) << "the server is still away";
    setRunning(true);
    // More than before, not exactly one more, because a section may start several calls.
    EXPECT_GT(subcommands().size(), chosen) << "the server is back: the section loads again";
}

TEST_P(ServerReturnTest, AListThatLoadedLoadsNothingMoreWhenTheServerIsBack) {
    setRunning(false);
    ActivityFeatures features;
    features.add(GetParam().feature(model()));
    ActivityWindow window(model(), std::move(features));
    window.show();
    window.select(GetParam().section);
    processPendingEvents();
    // No failure is applied in this test, neither by fail() nor by refusing a call, so the return
    // of the server is the only event after this count.
    const qsizetype chosen = subcommands().size();
    setRunning(true);
    EXPECT_EQ(subcommands().size(), chosen);
}

INSTANTIATE_TEST_SUITE_P(Sections, ServerReturnTest, ::testing::ValuesIn(failedSections),
                         [](const ::testing::TestParamInfo<FailedSection>& info) {
                             // The section's name is the test's name, so a section can have only
                             // one row in the table; a second would give two tests the same name.
                             return sectionRawValue(info.param.section).toStdString();
                         });
