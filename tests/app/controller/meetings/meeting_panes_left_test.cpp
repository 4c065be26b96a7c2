// The Meetings section's two panes once the user leaves one while its loads still run: by its
// close (Back, Escape, its own button) or by opening the other pane. The window shows a pane while
// its route holds, so a pane that stays routed after the user left it stays on the screen, and one
// whose late failure routes it again comes back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/controller/controller_fixture.h"

namespace {

struct Pane {
    std::function<void(ControllerModel&)> open;
    std::function<void(ControllerModel&)> close;
    std::function<bool(ControllerModel&)> routed;
    std::function<bool(ControllerModel&)> loading;
};

const Pane importPane{[](ControllerModel& model) { model.meetingImport().openMeetingImport(); },
                      [](ControllerModel& model) { model.meetingImport().closeMeetingImport(); },
                      [](ControllerModel& model) { return model.meetingImport().meetingImportRouteActive(); },
                      [](ControllerModel& model) { return model.meetingImport().meetingImportLoading.get(); }};
const Pane suggestionsPane{
    [](ControllerModel& model) { model.meetingSuggestions().openMeetingSuggestions(); },
    [](ControllerModel& model) { model.meetingSuggestions().closeMeetingSuggestions(); },
    [](ControllerModel& model) { return model.meetingSuggestions().meetingSuggestionsRouteActive(); },
    [](ControllerModel& model) { return model.meetingSuggestions().meetingSuggestionsLoading.get(); }};

// A pane, and how the user leaves it: by its own close, or by opening the other pane.
struct PaneCase {
    std::string name;
    const Pane& pane;
    std::function<void(ControllerModel&)> leave;
};

const QList<PaneCase>& paneCases() {
    static const QList<PaneCase> cases{
        {"the import pane closed", importPane, importPane.close},
        {"the import pane left for the suggestions", importPane, suggestionsPane.open},
        {"the suggestions pane closed", suggestionsPane, suggestionsPane.close},
        {"the suggestions pane left for the import", suggestionsPane, importPane.open},
    };
    return cases;
}

class MeetingPanesLeft : public ControllerFixture {
protected:
    // Fails every call still waiting, and those they start, as a stopped server does.
    void failEverythingInFlight() {
        for (qsizetype index = 0; index < helper.callCount(); ++index)
            if (!helper.isFinished(index)) helper.complete(index, refusal(QStringLiteral("Server stopped")));
    }
};

TEST_F(MeetingPanesLeft, aPaneTheUserLeftWhileItLoadsGoesAtOnceAndItsLateFailureBringsItNotBack) {
    for (const PaneCase& row : paneCases()) {
        SCOPED_TRACE(row.name);
        const Pane& pane = row.pane;
        destroyModel();
        pane.open(model());
        ASSERT_TRUE(pane.loading(model()));
        row.leave(model());
        EXPECT_FALSE(pane.routed(model())) << "shown after the user left it, while its load runs";
        // Each failure may start the next read of the load; a few rounds end them all.
        for (int round = 0; round < 6; ++round) failEverythingInFlight();
        EXPECT_FALSE(pane.loading(model()));
        EXPECT_FALSE(pane.routed(model())) << "shown again by the failure of the load it left running";

        pane.open(model());
        EXPECT_TRUE(pane.routed(model())) << "opened again";
    }
}

}  // namespace
