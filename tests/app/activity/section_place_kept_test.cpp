// The Activity window keeps a section's list while the user is elsewhere in it: scrolled to the
// middle with the cursor in its field, the list is where it was after each move away and back
// (another section, a detail and Back), and a section never visited builds no list at all.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "activity/activity_feature.h"
#include "activity/activity_rail.h"
#include "activity/activity_window.h"
#include "activity/activity_window_presenter.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"

namespace {

// A section whose list is a field above rows enough to scroll, with one detail (Sessions' open
// session) that shows while the window state names a session.
class ScrollingListFeature final : public ActivityFeature {
public:
    // The map is taken by reference and belongs to the test fixture, so each feature counts into
    // the same place; the fixture has to outlive the features and the presenter that holds them.
    ScrollingListFeature(ActivitySection section, QMap<ActivitySection, int>& builtLists)
        : section_(section), builtLists_(builtLists) {}

    ActivitySection section() const override { return section_; }
    // Only the Sessions instance raises the flag, and it does so whatever the state holds; which
    // session is open is left to the window state, as the detail move sets it.
    void fillRouteFlags(const ActivityWindowState&, ActivityRouteFlags& flags) const override {
        if (section_ == ActivitySection::sessions) flags.claudeSessionRouteActive = true;
    }
    // Each call is reported as handled and done at once, so nothing waits on a load. The check
    // matters because calling an empty std::function throws.
    bool perform(const ActivityCall&, const std::function<void()>& done) override {
        if (done) done();
        return true;
    }
    QWidget* listBody(ActivityWindowHost&) override {
        // operator[] inserts a zero before the increment, so a section gets a key only once its
        // list is built. The test's last expectation relies on that absence.
        ++builtLists_[section_];
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        auto* field = new QLineEdit(body);
        field->setObjectName(QStringLiteral("listField"));
        column->addWidget(field);
        auto* scroll = new QScrollArea(body);
        auto* rows = new QWidget;
        auto* rowColumn = new QVBoxLayout(rows);
        for (int row = 0; row < 120; ++row) rowColumn->addWidget(new QLabel(QStringLiteral("Row %1").arg(row), rows));
        scroll->setWidget(rows);
        // A resizable scroll area still keeps its widget at least as tall as its minimum size
        // hint, so the 120 rows overflow the viewport and leave a range to scroll.
        scroll->setWidgetResizable(true);
        column->addWidget(scroll, 1);
        return body;
    }
    std::optional<ActivitySectionHeaderArguments> listHeader(ActivityWindowHost&) override {
        ActivitySectionHeaderArguments header;
        header.section = section_;
        header.title = sectionTitle(section_);
        return header;
    }
    QWidget* detailPane(ActivityContentKind kind, ActivityWindowHost&) override {
        return kind == ActivityContentKind::claudeSession ? new QLabel(QStringLiteral("An open session")) : nullptr;
    }

private:
    ActivitySection section_;
    QMap<ActivitySection, int>& builtLists_;
};

// The name goes into failure messages and, with its spaces removed, into the test's own name, so
// it must stay unique without spaces and use only letters, digits and underscores.
struct PlaceKeepingMove {
    const char* name;
    // Takes the user away from the Sessions list and back to it.
    std::function<void(ActivityWindow&)> awayAndBack;
};

// A click on a tab of the rail, as the user makes it.
void clickTab(ActivityWindow& window, ActivitySection section) {
    QWidget* tab = window.rail()->tab(section);
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
}

// Each move turns the event loop while away, so the other view is really in place before the
// return, and each is expected to end on the Sessions list.
const PlaceKeepingMove placeKeepingMoves[] = {
    {"a click on another tab and a click back",
     [](ActivityWindow& window) {
         clickTab(window, ActivitySection::tasks);
         processPendingEvents();
         clickTab(window, ActivitySection::sessions);
     }},
    {"another section and back",
     [](ActivityWindow& window) {
         window.select(ActivitySection::tasks);
         processPendingEvents();
         window.select(ActivitySection::sessions);
     }},
    {"a detail and back",
     [](ActivityWindow& window) {
         window.windowState().selectedSessionID = QStringLiteral("s1");
         // The state was written directly, so the window has to be told before it works out its
         // content again.
         window.windowStateChanged();
         processPendingEvents();
         // ASSERT_EQ returns from this lambda only: goBack() is skipped, but the test body carries
         // on to its own checks.
         ASSERT_EQ(window.content().kind, ActivityContentKind::claudeSession);
         window.goBack();
     }},
    {"home and back",
     [](ActivityWindow& window) {
         window.goHome();
         processPendingEvents();
         window.select(ActivitySection::sessions);
     }},
};

class SectionPlaceKeptTest : public ControllerFixture, public ::testing::WithParamInterface<PlaceKeepingMove> {
protected:
    std::unique_ptr<ActivityWindowPresenter> presenter() {
        QList<ActivityFeatureFactory> factories;
        // Threads is offered but no move visits it, which makes it the control for lists built too
        // early.
        for (ActivitySection section : {ActivitySection::sessions, ActivitySection::tasks, ActivitySection::threads})
            factories << [this, section](ControllerModel&) {
                return std::make_unique<ScrollingListFeature>(section, builtLists);
            };
        return std::make_unique<ActivityWindowPresenter>(preferences, factories);
    }
    static QScrollArea* rowsOf(QWidget* content) { return content->findChild<QScrollArea*>(); }

    QMap<ActivitySection, int> builtLists;
};

}  // namespace

TEST_P(SectionPlaceKeptTest, TheListKeepsItsScrollFocusAndCursor) {
    auto activity = presenter();
    activity->show(model());
    ActivityWindow& window = *activity->window();
    window.select(ActivitySection::sessions);
    processPendingEvents();
    QWidget* list = window.contentView();
    QScrollArea* rows = rowsOf(list);
    ASSERT_NE(rows, nullptr);
    // With a range above 400, the middle lies at 200 or beyond, well clear of the 0 at which a
    // newly built list would start.
    ASSERT_GT(rows->verticalScrollBar()->maximum(), 400);
    rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum() / 2);
    // Read back after integer halving: a maximum of 1001 gives 500.
    const int scrolled = rows->verticalScrollBar()->value();
    auto* field = list->findChild<QLineEdit*>(QStringLiteral("listField"));
    // Keyboard focus belongs to the active window, so activation comes before setFocus() and the
    // focus check below.
    window.activateWindow();
    field->setText(QStringLiteral("typed words"));
    field->setFocus();
    // setText() leaves the cursor at the end, 11 here; 5 differs from both that and the start, so
    // a reset either way shows.
    field->setCursorPosition(5);
    processPendingEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);

    GetParam().awayAndBack(window);
    processPendingEvents();

    ASSERT_EQ(window.content().kind, ActivityContentKind::sectionList) << GetParam().name;
    EXPECT_EQ(window.contentView(), list) << GetParam().name << ": the same list, not one built anew";
    EXPECT_EQ(rowsOf(window.contentView())->verticalScrollBar()->value(), scrolled) << GetParam().name;
    EXPECT_EQ(QApplication::focusWidget(), field) << GetParam().name << ": typing goes on into the field";
    EXPECT_EQ(field->cursorPosition(), 5) << GetParam().name;
    EXPECT_EQ(field->text(), QStringLiteral("typed words")) << GetParam().name;
    // The count backs up the pointer comparison, since a rebuilt widget could happen to be given
    // the old address.
    EXPECT_EQ(builtLists.value(ActivitySection::sessions), 1) << GetParam().name;
    EXPECT_FALSE(builtLists.contains(ActivitySection::threads)) << "a section never visited builds no list";
}

INSTANTIATE_TEST_SUITE_P(Moves, SectionPlaceKeptTest, ::testing::ValuesIn(placeKeepingMoves),
                         [](const ::testing::TestParamInfo<PlaceKeepingMove>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             // GoogleTest does not accept spaces in parameter names; "home and
                             // back" becomes "homeandback".
                             name.remove(QLatin1Char(' '));
                             return name.toStdString();
                         });
