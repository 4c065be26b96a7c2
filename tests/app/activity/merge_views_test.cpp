// The import and merge views on screen (offscreen) against the scripted helper: the suggestions
// pane's content state, the mode dialog that sends the mode it was armed with, Escape and the
// scrim disarming it, "Cancel" held while an undo runs, the key field emptied on "Save", and the
// panes' loads on appearance cancelled when they leave the screen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/meetings/fireflies_key_card.h"
#include "activity/meetings/import_pane.h"
#include "activity/meetings/import_run_card.h"
#include "activity/meetings/merge_engine_row.h"
#include "activity/meetings/merged_record_card.h"
#include "activity/meetings/suggestions_pane.h"
#include "app/controller/controller_fixture.h"
#include "design/kiv_button.h"
#include "design/kiv_confirm.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Drives the import run card against the model and a scripted helper, and checks where a choice on
// the card ends up. The test seeds the model, builds the card on it, acts on the pickers and the
// switch, and then reads the widgets, the model and the requests the helper received. The window
// choice goes straight into the model, while the plan and the switch send a settings request and
// keep showing the stored value. Storing a new state afterwards stands for the reply.
const QString mergeViewsHash = QString(64, QLatin1Char('c'));

JSONObject mergeViewsSuggestion(const QString& id, const QString& kind) {
    return {{"id", id},
            {"kind", kind},
            {"sides", JSONArray{JSONObject{{"kind", "g2"}, {"id", "g2-standup"}, {"date", "2026-03-02"}},
                                JSONObject{{"kind", "fireflies"}, {"id", "ff-01"}, {"resolved", JSONValue(true)},
                                           {"title", "Standup"}}}}};
}

class MergeViews : public ControllerFixture {
protected:
    // The default locale is shared by the whole process, so the constructor fixes it for the texts
    // under test and the destructor puts the system's locale back for the tests that follow.
    MergeViews() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    ~MergeViews() override { QLocale::setDefault(QLocale::system()); }

    template <typename Pane>
    Pane& show(std::unique_ptr<Pane>& pane) {
        pane->resize(760, 900);
        pane->show();
        QApplication::setActiveWindow(pane.get());
        processPendingEvents();
        return *pane;
    }
    void pipelineMac(const QString& mode) {
        model().meetingEngine().meetingEngineStatus.set(
            MeetingEngineStatus(JSONObject{{"isPipelineMac", JSONValue(true)}, {"mode", mode}}));
    }
    void click(KivButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        processPendingEvents();
    }

    std::unique_ptr<MeetingImportPane> importPane_;
    std::unique_ptr<MeetingSuggestionsPane> suggestionsPane_;
};

TEST_F(MergeViews, theRunCardsWindowPickerWritesTheModelAndThePlanAndSwitchWaitForTheReply) {
    MeetingImportState state;
    state.planCap = QStringLiteral("free");
    state.keepImporting = false;
    model().meetingImport().meetingImport.set(state);
    // The key state is read, changed and set back, so its other fields keep their values.
    FirefliesKeyState key = model().meetingImport().firefliesKey.get();
    key.configured = true;
    model().meetingImport().firefliesKey.set(key);
    ImportRunCard card(model());

    QComboBox* window = card.windowPicker();
    ASSERT_EQ(window->currentData().toLongLong(), 30);
    const int ninety = window->findData(QVariant(qint64(90)));
    ASSERT_GE(ninety, 0);
    window->setCurrentIndex(ninety);
    // Setting the index from code does not send activated, which Qt keeps for a user's choice, so
    // the signal is emitted by hand.
    emit window->activated(ninety);
    EXPECT_EQ(model().meetingImport().meetingImportWindow.get(), 90);
    EXPECT_EQ(callsOf(QStringLiteral("meeting-import-settings")), 0) << "the window goes with the next import";

    QComboBox* plan = card.planPicker();
    const int pro = plan->findData(QStringLiteral("pro"));
    ASSERT_GE(pro, 0);
    plan->setCurrentIndex(pro);
    emit plan->activated(pro);
    // The picker was moved to "pro" above, so reading "free" here shows that the card put it back
    // to the stored plan.
    EXPECT_EQ(plan->currentData().toString(), QStringLiteral("free")) << "the server's plan until the reply";
    // The result is used as an index into the helper's requests, so a negative one has to stop the
    // test before request is called.
    const qsizetype settings = latestCall(QStringLiteral("meeting-import-settings"));
    ASSERT_GE(settings, 0);
    EXPECT_TRUE(helper.request(settings).arguments.contains(QStringLiteral("pro")));

    QCheckBox* keep = card.keepImportingSwitch();
    // A click toggles the box by itself. It reads unchecked afterwards because the card sets it
    // back to the stored value.
    keep->click();
    EXPECT_FALSE(keep->isChecked()) << "the server's switch until the reply";
    EXPECT_TRUE(helper.request(latestCall(QStringLiteral("meeting-import-settings")))
                    .arguments.contains(QStringLiteral("--keep-importing")));

    // Once the server's answer is stored, both show it.
    state.planCap = QStringLiteral("pro");
    // The local state still holds the values set at the start, so both fields have to change
    // before it is stored again.
    state.keepImporting = true;
    model().meetingImport().meetingImport.set(state);
    processPendingEvents();
    EXPECT_EQ(plan->currentData().toString(), QStringLiteral("pro"));
    EXPECT_TRUE(keep->isChecked());
}

}  // namespace
