// The loads the app repeats on its loops log a failure when it begins, when it becomes another and
// when the load succeeds again: never on every turn while it lasts (the server stopped for ten
// minutes is one line, not fifty). A table over every load that logs its failure.
#include <functional>
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "support-app/printers.h"

namespace {

class LoadFailureLogTest : public ControllerFixture {
protected:
    LoadFailureLogTest() {
        ServerStatus status;
        status.running = true;
        model().core().status.set(status);
    }
};

struct RepeatedLoad {
    const char* subcommand;
    const char* area;
    const char* failedPrefix;
    std::function<void(ControllerModel&)> start;
};

}  // namespace

TEST_F(LoadFailureLogTest, aFailureIsLoggedWhenItBeginsChangesAndEndsNotOnEveryTurn) {
    const RepeatedLoad loads[] = {
        {"activity-signals", "activity-signals", "failed: ",
         [](ControllerModel& model) { model.activitySignals().loadActivitySignals(true); }},
        {"meeting-audio-watch", "meeting-audio", "check failed: ",
         [](ControllerModel& model) { model.captureHealth().loadMeetingAudioWatch([] {}); }},
    };
    for (const RepeatedLoad& load : loads) {
        SCOPED_TRACE(load.subcommand);
        const QString area = QString::fromLatin1(load.area) + QStringLiteral(": ");
        const QString failed = area + QString::fromLatin1(load.failedPrefix);
        const auto turn = [&](const HelperResult& result) {
            load.start(model());
            answer(QString::fromLatin1(load.subcommand), result);
            clock.advance(12);
        };
        desktop.log.lines.clear();
        turn(ScriptedHelperRunner::success());
        for (int turns = 0; turns < 50; ++turns) turn(refusal("Server stopped"));
        turn(refusal("The helper took too long"));
        turn(refusal("The helper took too long"));
        turn(ScriptedHelperRunner::success());
        turn(ScriptedHelperRunner::success());
        turn(refusal("Server stopped"));
        EXPECT_EQ(desktop.log.lines.filter(area),
                  (QStringList{failed + "Server stopped", failed + "The helper took too long",
                               area + "loads again after: The helper took too long", failed + "Server stopped"}));
    }
}
