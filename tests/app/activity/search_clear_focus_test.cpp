// Every search field's Clear leaves the cursor in the field: the user types, clicks Clear and types
// on, and the second words land in the field, in each list that has a search and in the find bar
// of an archived chat.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "activity/activity_window_state.h"
#include "activity/meetings/library/meeting_library_body.h"
#include "activity/meetings/library/meeting_library_parts.h"
#include "activity/meetings/library/meeting_library_toolbar.h"
#include "activity/messages/archive/chat_find_bar.h"
#include "activity/messages/list/messages_list_view.h"
#include "activity/sessions/sessions_search_bar.h"
#include "activity_test_host.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "support-app/event_loop.h"

namespace {

// Runs one typing scenario over several search views that share no common interface. Each table
// entry has a function that builds its view and returns a SearchWithClear, which reduces it to a
// widget, a line edit and a way to find the Clear button. The parameterized test puts that widget
// in a window, types, clicks Clear and types again, sending the keys to whichever widget has the
// focus. To cover another search, add an entry to the table; the test body stays as it is.
struct SearchWithClear {
    QWidget* view;
    QLineEdit* field;
    // The Clear control, looked up after typing: some show only while the field holds text.
    std::function<QAbstractButton*()> clear;
};

struct ClearingSearch {
    // Appears in failure messages and, stripped of spaces and apostrophes, in the test's name, so
    // it must stay unique after stripping.
    const char* name;
    // Returns a view without a parent; the test's window takes ownership of it.
    std::function<SearchWithClear(ControllerModel&, ActivityWindowHost&, ActivityWindowState&)> open;
};

// Entries ignore the arguments they do not need, which is why most parameters are unnamed.
const ClearingSearch clearingSearches[] = {
    {"messages",
     [](ControllerModel&, ActivityWindowHost& host, ActivityWindowState&) {
         auto* view = new MessagesListView(host, {});
         return SearchWithClear{view, view->searchField(), [view]() -> QAbstractButton* { return view->clearButton(); }};
     }},
    {"archived chat's find bar",
     [](ControllerModel&, ActivityWindowHost&, ActivityWindowState& state) {
         auto* bar = new ChatFindBar(state, [] { return QList<qint64>{1, 2}; });
         return SearchWithClear{bar, bar->field(), [bar]() -> QAbstractButton* { return bar->clearButton(); }};
     }},
    {"meetings library",
     [](ControllerModel& model, ActivityWindowHost&, ActivityWindowState&) {
         auto* body = new MeetingLibraryBody(model, meetingLibraryParts(), [](const LibraryMeeting&) {});
         return SearchWithClear{body, body->toolbar()->queryField(),
                                [body]() -> QAbstractButton* { return body->toolbar()->clearButton(); }};
     }},
    {"sessions",
     [](ControllerModel& model, ActivityWindowHost&, ActivityWindowState&) {
         auto* bar = new SessionsSearchBar(model);
         // As the section does: the bar follows the model's query.
         QObject::connect(&model.sessionSearch(), &ModelState::changed, bar, &SessionsSearchBar::sync);
         return SearchWithClear{bar, bar->queryField(), [bar]() -> QAbstractButton* { return bar->clearButton(); }};
     }},
};

class SearchClearFocusTest : public ControllerFixture, public ::testing::WithParamInterface<ClearingSearch> {};

}  // namespace

TEST_P(SearchClearFocusTest, TypingAfterClearGoesOnIntoTheField) {
    // Host and state are declared before the window, so they are destroyed after it and outlive
    // the view that was given them.
    ActivityTestHost host(model());
    ActivityWindowState state;
    const SearchWithClear search = GetParam().open(model(), host, state);
    QWidget window;
    (new QVBoxLayout(&window))->addWidget(search.view);
    window.resize(760, 200);
    window.show();
    // QApplication reports a focus widget only for an active window, so setting the focus alone
    // would not be enough.
    window.activateWindow();
    search.field->setFocus();
    processPendingEvents();
    // Confirms the starting point; without it a later focus failure could not be blamed on Clear.
    ASSERT_EQ(QApplication::focusWidget(), search.field);

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cal"));
    processPendingEvents();
    QAbstractButton* clear = search.clear();
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->isVisible()) << GetParam().name;
    // A real mouse click is used because pressing a button can itself move the focus, which
    // calling its slot would not show.
    QTest::mouseClick(clear, Qt::LeftButton);
    processPendingEvents();
    // The field must be empty before the second round, or the final text would be "calcal" instead
    // of "cal".
    EXPECT_EQ(search.field->text(), QString()) << GetParam().name;

    ASSERT_NE(QApplication::focusWidget(), nullptr) << GetParam().name;
    // Typing into the focused widget, not into the field directly, makes the keys go astray if
    // Clear kept the focus.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cal"));
    processPendingEvents();
    EXPECT_EQ(QApplication::focusWidget(), search.field) << GetParam().name;
    EXPECT_EQ(search.field->text(), QStringLiteral("cal")) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Searches, SearchClearFocusTest, ::testing::ValuesIn(clearingSearches),
                         [](const ::testing::TestParamInfo<ClearingSearch>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "archived chat's find bar" becomes "archivedchatsfindbar".
                             name.remove(QLatin1Char(' ')).remove(QLatin1Char('\''));
                             return name.toStdString();
                         });
