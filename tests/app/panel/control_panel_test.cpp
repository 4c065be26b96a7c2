// The control panel's shell: its fixed size, the order of its sections whatever order they are
// placed in, the sections that depend on the model, the header, the footer, and the drafts that
// follow the server when the panel appears and when the server's values change.
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "design/buttons/kiv_button.h"
#include "panel/widgets/busy_spinner.h"
#include "panel/control_panel_footer.h"
#include "panel/control_panel_header.h"
#include "panel/panel_header_look.h"
#include "panel/panel_notice_line.h"
#include "panel_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// A window of the application that counts the close events it gets.
class CloseCountingWindow : public QWidget {
public:
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeEvents;
        QWidget::closeEvent(event);
    }
};

class ControlPanelTest : public PanelFixture {
protected:
    // The placed sections from top to bottom, as the column lays them out (the notice line, which
    // moves to where the user is, left out).
    QList<QWidget*> columnOrder() {
        QList<QWidget*> order;
        QLayout* column = panel().section(PanelSection::header)->parentWidget()->layout();
        for (int index = 0; index < column->count(); ++index)
            if (QWidget* widget = column->itemAt(index)->widget(); widget && !qobject_cast<PanelNoticeLine*>(widget))
                order << widget;
        return order;
    }
    ControlPanelHeader* header() { return static_cast<ControlPanelHeader*>(panel().section(PanelSection::header)); }
    ControlPanelFooter* footer() { return static_cast<ControlPanelFooter*>(panel().section(PanelSection::footer)); }
};

TEST_F(ControlPanelTest, isAFixedPanelWithTheHeaderFirstAndTheFooterLast) {
    EXPECT_EQ(panel().size(), QSize(390, 640));
    QList<QWidget*> placed;
    for (const PanelSection section :
         {PanelSection::header, PanelSection::updateRow, PanelSection::noticeBanner, PanelSection::statusCard,
          PanelSection::controls, PanelSection::morningBriefCard, PanelSection::domainsCard, PanelSection::fencesCard,
          PanelSection::doctorCard, PanelSection::utilities, PanelSection::footer})
        placed << panel().section(section);
    EXPECT_EQ(columnOrder(), placed);
    EXPECT_EQ(placed.first(), header());
    EXPECT_EQ(placed.last(), footer());
    auto* column = qobject_cast<QVBoxLayout*>(header()->parentWidget()->layout());
    EXPECT_EQ(column->spacing(), 14);
    EXPECT_EQ(column->contentsMargins(), QMargins(16, 16, 16, 16));
    EXPECT_NE(panel().findChild<QScrollArea*>(), nullptr);
}

TEST_F(ControlPanelTest, placesSectionsInTheirOrderWhateverTheOrderTheyArrive) {
    auto* activityLauncher = new QWidget;
    panel().placeSection(PanelSection::activityLauncher, activityLauncher);
    QWidget* utilities = panel().section(PanelSection::utilities);
    QWidget* noticeBanner = panel().section(PanelSection::noticeBanner);
    QWidget* statusCard = panel().section(PanelSection::statusCard);
    EXPECT_EQ(columnOrder().mid(2, 4), (QList<QWidget*>{noticeBanner, activityLauncher, statusCard,
                                                         panel().section(PanelSection::controls)}));
    EXPECT_EQ(columnOrder().mid(columnOrder().size() - 2), (QList<QWidget*>{utilities, footer()}));
    EXPECT_EQ(panel().section(PanelSection::activityLauncher), activityLauncher);
}

TEST_F(ControlPanelTest, optionalSectionsFollowTheModel) {
    QWidget* brief = panel().section(PanelSection::morningBriefCard);
    QWidget* domains = panel().section(PanelSection::domainsCard);
    QWidget* fences = panel().section(PanelSection::fencesCard);
    QWidget* doctor = panel().section(PanelSection::doctorCard);
    for (QWidget* card : {brief, domains, fences, doctor}) EXPECT_FALSE(card->isVisible());

    publishStatus({{"morningBriefSupported", JSONValue(true)}, {"tasksGate", JSONValue("")}});
    EXPECT_TRUE(brief->isVisible());
    EXPECT_TRUE(domains->isVisible()) << "an empty gate still means the server has task domains";
    EXPECT_FALSE(fences->isVisible());

    model().core().doctorChecks.set({DoctorCheck("Server", "ok", "Running")});
    EXPECT_TRUE(doctor->isVisible());
    model().fences().fenceRecords.set({fenceOf("codex:thread-1")});
    EXPECT_TRUE(fences->isVisible());

    publishStatus({{"morningBriefSupported", JSONValue(false)}});
    EXPECT_FALSE(brief->isVisible());
    EXPECT_FALSE(domains->isVisible());
}

TEST_F(ControlPanelTest, theHeaderWaitsWhileWorkRunsButStillRefreshes) {
    EXPECT_EQ(panelHeaderLook(false), (PanelHeaderLook{false, true, true}));
    EXPECT_EQ(panelHeaderLook(true), (PanelHeaderLook{true, false, true}));

    EXPECT_FALSE(header()->spinner()->isVisible());
    EXPECT_TRUE(header()->archiveButton()->isEnabled());
    model().operations().perform("restart");
    EXPECT_TRUE(header()->spinner()->isVisible());
    EXPECT_FALSE(header()->archiveButton()->isEnabled());
    EXPECT_TRUE(header()->refreshButton()->isEnabled());
    EXPECT_EQ(header()->archiveButton()->toolTip(), "Archive live messages and start numbering at #1");
    EXPECT_EQ(header()->refreshButton()->toolTip(), "Refresh status");
    // Read without being clicked into, the panel is often not the active window: its tips show all the same.
    EXPECT_TRUE(header()->window()->testAttribute(Qt::WA_AlwaysShowToolTips));
}

TEST_F(ControlPanelTest, theArchiveButtonOnlyAsks) {
    panel();
    const qsizetype callsBefore = helper.callCount();
    header()->archiveButton()->click();
    EXPECT_TRUE(state().confirmResetMessageCount.get());
    EXPECT_EQ(helper.callCount(), callsBefore);
}

TEST_F(ControlPanelTest, theRefreshButtonRunsAVisibleStatusRefresh) {
    header()->refreshButton()->click();
    ASSERT_EQ(callsOf("status"), 1);
    EXPECT_EQ(helper.request(latestCall("status")).timeoutSeconds, 45);
    EXPECT_TRUE(model().core().busy());
    EXPECT_TRUE(header()->spinner()->isVisible());
    answer("status", statusReply({{"running", JSONValue(true)}, {"version", JSONValue("6.22.1")}}));
    ASSERT_TRUE(processEventsUntil([&] { return !model().core().busy(); }));
    EXPECT_FALSE(header()->spinner()->isVisible());
    EXPECT_EQ(footer()->label()->text(), "Kiv Control 1.4.2  \u2022  Server 6.22.1 (npm latest)");
}

TEST_F(ControlPanelTest, theFooterNamesTheVersionsAndOffersQuit) {
    EXPECT_EQ(footer()->label()->text(), "Kiv Control 1.4.2  \u2022  Server not installed");
    EXPECT_EQ(footer()->quitButton()->text(), "Quit");
    EXPECT_EQ(footer()->quitButton()->symbol(), "power");
    publishStatus({{"runtimeState", JSONValue("managedInPlace")}});
    EXPECT_EQ(footer()->label()->text(), "Kiv Control 1.4.2  \u2022  Server self-managed");
}

TEST_F(ControlPanelTest, quitEndsTheApplicationWithoutClosingItsWindowsOneByOne) {
    // Closing the Activity window runs its close operations, each a change of the model that the
    // other views draw again: work that a process about to end throws away.
    CloseCountingWindow activity;
    activity.show();
    processPendingEvents();
    constexpr int stillRunning = 7;
    QTimer::singleShot(0, footer()->quitButton(), [this] { footer()->quitButton()->click(); });
    // Held by the window, so that once Quit has ended the loop it cannot end a later test's.
    QTimer::singleShot(5000, &activity, [] { QCoreApplication::exit(stillRunning); });
    EXPECT_EQ(QApplication::exec(), 0) << "Quit ends the application";
    EXPECT_EQ(activity.closeEvents, 0);
    EXPECT_TRUE(activity.isVisible());
}

TEST_F(ControlPanelTest, appearingLoadsTheFencesAndTakesTheServersSettings) {
    publishStatus({{"meetingPreviewEnabled", JSONValue(true)}, {"transcriptionRequestedTier", JSONValue("max")}});
    panel();
    EXPECT_EQ(callsOf("fences"), 1);
    EXPECT_TRUE(state().drafts->selectedMeetingPreview);
    EXPECT_EQ(state().drafts->selectedTranscriptionTier, "max");

    // An edit survives refreshes that report the same settings, and goes when the panel reopens.
    SettingsDrafts edited = state().drafts.get();
    edited.selectedMeetingPreview = false;
    state().drafts.set(edited);
    publishStatus({{"meetingPreviewEnabled", JSONValue(true)},
                   {"transcriptionRequestedTier", JSONValue("max")},
                   {"running", JSONValue(true)}});
    EXPECT_FALSE(state().drafts->selectedMeetingPreview);
    panel().hide();
    panel().show();
    EXPECT_TRUE(state().drafts->selectedMeetingPreview);
    EXPECT_EQ(callsOf("fences"), 2);
}

TEST_F(ControlPanelTest, aChangeOfTheServersValueOverwritesTheDraft) {
    panel();
    SettingsDrafts edited = state().drafts.get();
    edited.selectedThreadAttach = true;
    edited.selectedOllamaModel = QStringLiteral("mine:1");
    state().drafts.set(edited);
    publishStatus({{"threadAttachEnabled", JSONValue(false)}});
    EXPECT_FALSE(state().drafts->selectedThreadAttach);
    EXPECT_EQ(state().drafts->selectedOllamaModel, "mine:1") << "the model field did not change (absent to absent)";
}

}  // namespace
