// Every page a section opens takes the keyboard: the walk opens each kind of detail the window
// knows from a focused control of its section's list with Return, finds the focus on the page's
// first control and the page read as a pane named by its heading, and Escape gives the focus back
// to the control that opened it. Meetings' own import and suggestion panes do the same from their
// toolbar buttons.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "activity/activity_feature.h"
#include "activity/activity_window.h"
#include "activity/meetings/meetings_feature.h"
#include "app/controller/controller_fixture.h"
#include "design/access/kiv_reading_order.h"
#include "design/buttons/kiv_button.h"
#include "support-app/event_loop.h"
#include "support-app/window_activation.h"

namespace {

// One way into a detail: the section it is in and what the window state and the model hold then.
struct Opening {
    ActivitySection section;
    std::function<void(ActivityWindowState&)> select;
    // Set for a detail the model opens (a route flag of its own), left off by any model call.
    bool ActivityRouteFlags::*opened = nullptr;
};

// Every way a detail opens; the walk finds one for each kind of the window's real list.
QList<Opening> openings() {
    using S = ActivitySection;
    return {
        {S::messages, [](ActivityWindowState&) {}, &ActivityRouteFlags::mediaPreviewOpen},
        {S::messages, [](ActivityWindowState& state) { state.selectedTurnID = QStringLiteral("t1"); }},
        {S::messages, [](ActivityWindowState& state) {
             state.selectedArchiveDate = QStringLiteral("2026-03-04");
             state.selectedArchiveChat = 0;
         }},
        {S::messages, [](ActivityWindowState& state) { state.selectedArchiveDate = QStringLiteral("2026-03-04"); }},
        {S::speakers, [](ActivityWindowState& state) { state.selectedVoiceName = QStringLiteral("Ada"); }},
        {S::speakers, [](ActivityWindowState& state) { state.selectedSpeakerSessionID = QStringLiteral("m1"); }},
        {S::memories, [](ActivityWindowState& state) { state.selectedLearningID = QStringLiteral("l1"); }},
        {S::memories, [](ActivityWindowState& state) { state.selectedGraphEntityID = QStringLiteral("e1"); }},
        {S::threads, [](ActivityWindowState& state) { state.selectedContextID = QStringLiteral("c1"); }},
        {S::meetings, [](ActivityWindowState& state) { state.selectedLibraryRecordID = QStringLiteral("r1"); }},
        {S::meetings, [](ActivityWindowState&) {}, &ActivityRouteFlags::meetingImportRouteActive},
        {S::meetings, [](ActivityWindowState&) {}, &ActivityRouteFlags::meetingSuggestionsRouteActive},
        {S::sessions, [](ActivityWindowState& state) { state.selectedSessionID = QStringLiteral("s1"); }},
    };
}

// The way in the walk takes now, and the model's own route flag it set, which any model call
// (Back's) leaves off.
struct PagesWay {
    std::optional<Opening> opening;
    bool ActivityRouteFlags::*opened = nullptr;
};

// A section whose list holds the control that opens the detail, and whose every detail is a page
// headed by its kind's number over two controls.
class PagesFeature final : public ActivityFeature {
public:
    PagesFeature(ActivitySection section, PagesWay& way) : section_(section), way_(way) {}

    ActivitySection section() const override { return section_; }
    void attach(ActivityWindowHost& host) override { host_ = &host; }
    void fillRouteFlags(const ActivityWindowState&, ActivityRouteFlags& flags) const override {
        for (bool ActivityRouteFlags::*found :
             {&ActivityRouteFlags::selectedTurnFound, &ActivityRouteFlags::selectedVoiceFound,
              &ActivityRouteFlags::reviewRouteActive, &ActivityRouteFlags::learningRouteActive,
              &ActivityRouteFlags::graphRouteActive, &ActivityRouteFlags::contextRouteActive,
              &ActivityRouteFlags::libraryRouteActive, &ActivityRouteFlags::claudeSessionRouteActive})
            flags.*found = true;
        if (way_.opened) flags.*way_.opened = true;
    }
    bool perform(const ActivityCall&, const std::function<void()>& done) override {
        way_.opened = nullptr;
        if (done) done();
        return true;
    }
    QWidget* listBody(ActivityWindowHost&) override {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        auto* open = new KivButton(QStringLiteral("Open"), KivQuietButtonStyle{}, body);
        open->setObjectName(QStringLiteral("opener"));
        column->addWidget(open);
        column->addStretch(1);
        QObject::connect(open, &KivButton::clicked, body, [this] {
            if (!way_.opening || way_.opening->section != section_) return;
            way_.opening->select(host_->windowState());
            way_.opened = way_.opening->opened;
            host_->windowStateChanged();
        });
        return body;
    }
    QWidget* detailPane(ActivityContentKind kind, ActivityWindowHost&) override {
        auto* pane = new QWidget;
        auto* column = new QVBoxLayout(pane);
        column->addWidget(new QLabel(QStringLiteral("Page %1").arg(int(kind)), pane));
        for (const QString& title : {QStringLiteral("First"), QStringLiteral("Second")})
            column->addWidget(new KivButton(title, KivQuietButtonStyle{}, pane));
        return pane;
    }

private:
    ActivitySection section_;
    PagesWay& way_;
    ActivityWindowHost* host_ = nullptr;
};

class PagesTakeKeyboardTest : public ControllerFixture {};

bool holdsFocus(const QWidget* view) {
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == view || view->isAncestorOf(focused));
}

TEST_F(PagesTakeKeyboardTest, everyDetailPageTakesTheKeyboardAndGivesItBackOnEscape) {
    PagesWay way;
    std::optional<Opening>& opening = way.opening;
    ActivityFeatures features;
    for (const ActivitySection section : allActivitySections) features.add(std::make_unique<PagesFeature>(section, way));
    ActivityWindow window(model(), std::move(features));
    window.resize(920, 680);
    window.show();
    ASSERT_TRUE(activateForTest(window));
    const QList<Opening> ways = openings();
    for (const ActivityContentKind kind : allActivityDetailKinds) {
        SCOPED_TRACE(int(kind));
        // The opening that leads to this kind, as the window's own navigation reads it.
        opening.reset();
        for (const Opening& way : ways) {
            ActivityWindowState state(model().clock().now());
            state.section = way.section;
            way.select(state);
            PagesWay trying{way, way.opened};
            ActivityRouteFlags flags;
            PagesFeature(way.section, trying).fillRouteFlags(state, flags);
            if (activityContent(state, flags).kind == kind) opening = way;
        }
        ASSERT_TRUE(opening) << "no way into this kind of detail";
        window.select(opening->section);
        processPendingEvents();
        auto* opener = window.contentView()->findChild<KivButton*>(QStringLiteral("opener"));
        ASSERT_NE(opener, nullptr);
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Return);
        processPendingEvents();
        ASSERT_EQ(window.content().kind, kind);

        QWidget* page = window.contentView();
        const QList<QWidget*> stops = kivReadingOrder(page);
        ASSERT_FALSE(stops.isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), stops.first()) << "the page's first control has the keyboard";
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(page);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->role(), QAccessible::Pane);
        EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("Page %1").arg(int(kind)));

        // Escape goes back a step at a time (an archive's chat to its day, whose page takes the
        // keyboard in turn), to the list.
        for (int step = 0; step < 3 && window.content().kind != ActivityContentKind::sectionList; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            processPendingEvents();
            if (window.content().kind != ActivityContentKind::sectionList) EXPECT_TRUE(holdsFocus(window.contentView()));
        }
        EXPECT_EQ(window.content().kind, ActivityContentKind::sectionList);
        EXPECT_EQ(QApplication::focusWidget(), opener) << "the focus goes back to the control that opened the page";
    }
}

// A page that opens with no control yet (its content still loading) holds the keyboard itself,
// and Tab goes on from it into the page, not to the window's first stop.
TEST_F(PagesTakeKeyboardTest, aPageWithNoControlYetHoldsTheKeyboardAndTabGoesIntoIt) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new KivButton(QStringLiteral("Home"), KivQuietButtonStyle{}, &window));
    auto* page = new QWidget(&window);
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->addWidget(new QLabel(QStringLiteral("Loading…"), page));
    column->addWidget(page);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(activateForTest(window));
    kivFocusOpenedView(page);
    EXPECT_EQ(QApplication::focusWidget(), page);
    auto* first = new KivButton(QStringLiteral("Refresh"), KivQuietButtonStyle{}, page);
    pageColumn->addWidget(first);
    first->show();
    EXPECT_TRUE(kivFocusInReadingOrder(&window, true));
    EXPECT_EQ(QApplication::focusWidget(), first);
    page->setFocus();
    EXPECT_TRUE(kivFocusInReadingOrder(&window, false));
    EXPECT_EQ(qobject_cast<KivButton*>(QApplication::focusWidget())->text(), QStringLiteral("Home"));
}

// Meetings' toolbar opens its import and suggestion panes: each opens with the keyboard inside it,
// and Escape gives the focus back to the toolbar button.
TEST_F(PagesTakeKeyboardTest, theImportAndSuggestionPanesOpenWithTheKeyboardInside) {
    helper.replyAutomatically(QStringLiteral("meetings-library"), ScriptedHelperRunner::success({{"meetings", JSONArray{}}}));
    helper.replyAutomatically(QStringLiteral("fireflies-key-status"),
                              ScriptedHelperRunner::success({{"configured", JSONValue(false)}}));
    helper.replyAutomatically(QStringLiteral("meeting-import-status"), ScriptedHelperRunner::success({{"mode", "imports"}}));
    helper.replyAutomatically(QStringLiteral("meeting-suggestions"), ScriptedHelperRunner::success({{"suggestions", JSONArray{}}}));
    helper.replyAutomatically(QStringLiteral("meeting-engine-status"), ScriptedHelperRunner::success({{"mode", "imports"}}));
    helper.replyAutomatically(QStringLiteral("meeting-recorders-detect"), ScriptedHelperRunner::success({{"recorders", JSONArray{}}}));
    helper.replyAutomatically(QStringLiteral("meeting-actions"), ScriptedHelperRunner::success({{"actions", JSONArray{}}}));
    ActivityFeatures features;
    features.add(std::make_unique<MeetingsFeature>(model()));
    ActivityWindow window(model(), std::move(features));
    window.resize(920, 900);
    window.show();
    ASSERT_TRUE(activateForTest(window));
    window.select(ActivitySection::meetings);
    for (int turn = 0; turn < 5; ++turn) processPendingEvents();
    for (const QString& title : {QStringLiteral("Import meetings"), QStringLiteral("Suggested merges")}) {
        SCOPED_TRACE(title.toStdString());
        KivButton* opener = nullptr;
        for (KivButton* button : window.contentView()->findChildren<KivButton*>())
            if (button->text() == title && button->isVisible()) opener = button;
        ASSERT_NE(opener, nullptr);
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Return);
        for (int turn = 0; turn < 5; ++turn) processPendingEvents();
        ASSERT_NE(window.content().kind, ActivityContentKind::sectionList);
        QWidget* page = window.contentView();
        // Its first control (Refresh) is off while the pane loads: the keyboard is on the next one.
        EXPECT_TRUE(holdsFocus(page)) << "the pane has the keyboard";
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(page);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->role(), QAccessible::Pane);
        EXPECT_EQ(told->text(QAccessible::Name), title);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        for (int turn = 0; turn < 5; ++turn) processPendingEvents();
        EXPECT_EQ(window.content().kind, ActivityContentKind::sectionList);
        EXPECT_EQ(QApplication::focusWidget(), opener);
    }
}

}  // namespace
