// A second user of this computer whose server's port is held by another user's server: the panel
// says whose program holds it in the helper's own words, offers no step that cannot free it (Repair
// refuses while it is there), and the Doctor card tells the same story.
#include <QAbstractButton>
#include <gtest/gtest.h>

#include "panel/settings/doctor_card.h"
#include "panel/widgets/panel_widgets.h"
#include "panel/settings/utilities_card.h"
#include "panel_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

const QString anotherUsersPorts = QStringLiteral(
    "Ports 3141/3143 are held by a program of another user of this computer, which Kiv Control can neither see nor "
    "stop. Ask that user to stop it before starting the Kiv server.");

// The status the helper gives this user while another user's server answers on the port: nothing
// of what that server would answer is in it.
JSONObject besideAnotherUsersServer() {
    return {{"installed", JSONValue(true)},
            {"runtimeState", "ownerConflict"},
            {"ownerConflict", JSONValue(true)},
            {"portsHeldByAnotherUser", JSONValue(true)},
            {"running", JSONValue(false)},
            {"launchAgentKind", "kivControl"},
            {"recoveryInstalled", JSONValue(true)},
            {"recoveryLoaded", JSONValue(false)},
            {"installedVersion", "6.30.0"}};
}

class AnotherUsersServerPanelTest : public PanelFixture {
protected:
    void runDoctor() {
        for (QAbstractButton* button : panel().section(PanelSection::utilities)->findChildren<QAbstractButton*>()) {
            if (button->text() == QLatin1String("Run Doctor") && button->isVisible()) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no Run Doctor button";
    }

    // Every text the panel shows now.
    QStringList shownTexts() {
        QStringList texts;
        for (PanelLabel* label : panel().findChildren<PanelLabel*>())
            if (label->isVisible()) texts << label->fullText();
        return texts;
    }
};

TEST_F(AnotherUsersServerPanelTest, saysWhoseProgramHoldsThePortAndOffersNoStepThatCannotHelp) {
    panel();
    publishStatus(besideAnotherUsersServer());
    runDoctor();
    answer("doctor",
           ScriptedHelperRunner::success(
               {{"checks",
                 JSONArray{JSONObject{{"name", "Runtime ownership"},
                                      {"state", "error"},
                                      {"detail", "ownerConflict \u00B7 The server's ports are held by a program of another "
                                                 "user of this computer, so Kiv Control cannot run its server here until "
                                                 "that user stops it."}},
                           JSONObject{{"name", "Recovery controller"},
                                      {"state", "error"},
                                      {"detail", "Missing or not loaded \u00B7 run Repair"}}}}},
               "Doctor finished"));
    processPendingEvents();

    const QStringList texts = shownTexts();
    EXPECT_TRUE(texts.contains(anotherUsersPorts)) << texts.join("\n").toStdString();
    EXPECT_TRUE(texts.contains("Another user's program")) << "the Ownership row";
    EXPECT_TRUE(texts.contains("Ownership conflict \u00B7 The server's ports are held by a program of another user of "
                               "this computer, so Kiv Control cannot run its server here until that user stops it."))
        << "the Doctor's row in the status card's words, its cause kept";
    for (const QString& text : texts) {
        for (const char* misleading : {"Repair", "unknown listener", "Quit the other program", "Unknown"})
            EXPECT_FALSE(text.contains(QLatin1String(misleading))) << text.toStdString();
    }
}

}  // namespace
