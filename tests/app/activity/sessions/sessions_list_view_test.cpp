// The Sessions section on screen (offscreen): opening rows and job runs, the forced refresh, the
// search field's clear button, where a search's hits open and texts that stay plain.
#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "activity/activity_section_list.h"
#include "activity/activity_window.h"
#include "activity/sessions/session_row_view.h"
#include "activity/sessions/sessions_feature.h"
#include "activity/sessions/sessions_search_bar.h"
#include "activity/sessions/sessions_widgets.h"
#include "app/controller/controller_fixture.h"
#include "design/cards/kiv_row_card.h"
#include "app/activity/sessions_session_support.h"
#include "support-app/event_loop.h"

namespace {

// Tests fill the model first and then call window(), which builds and draws the section.
// listView() and bodyScroll() look their widgets up at each call, because a redraw can put a new
// body in place of the old one.
class SessionsListViewTest : public ControllerFixture {
protected:
    ActivityWindow& window(QList<ScheduledJobRun> runs = {}) {
        // The lambda holds its own copy of the list, so it gives the same runs however late or
        // often the section asks.
        return window(SessionsJobRunSource([runs] { return runs; }));
    }
    // This overload takes a source that can give different runs at each call. The window is
    // returned unshown, so a test that needs real layout or key input calls show() itself.
    ActivityWindow& window(SessionsJobRunSource runs) {
        ActivityFeatures features;
        features.add(std::make_unique<SessionsFeature>(model(), std::move(runs)));
        window_ = std::make_unique<ActivityWindow>(model(), std::move(features));
        // The fixed size makes the scroll test repeatable: forty rows must overflow this height.
        window_->resize(920, 680);
        window_->select(ActivitySection::sessions);
        processPendingEvents();
        return *window_;
    }
    // Null when the current content holds no SessionsListView, which is why the first test asserts
    // it before use.
    SessionsListView* listView() { return window_->contentView()->findChild<SessionsListView*>(); }
    void click(KivRowCard* card) { QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center()); }
    // The scroll of the list or of the hits, whichever the body shows.
    QScrollBar* bodyScroll() {
        // The body need not be a scroll area, so the result can be null. Fetch it again after
        // events have run instead of keeping the pointer, since a redraw replaces the body.
        auto* area = qobject_cast<QScrollArea*>(listView()->body());
        return area ? area->verticalScrollBar() : nullptr;
    }

    // As a member of the derived fixture, the window is destroyed before the base fixture's own
    // members.
    std::unique_ptr<ActivityWindow> window_;
};

}  // namespace

TEST_F(SessionsListViewTest, ARowClickSelectsTheSessionThenOpensIt) {
    // The rows stand newest first, so index 1 below is "two" both in the given order and by time.
    model().sessionList().claudeSessions.set({sessionsTestRow("one", "First", "2026-03-14T10:00:00Z"),
                                              sessionsTestRow("two", "Second", "2026-03-14T09:00:00Z")});
    ActivityWindow& shown = window();
    shown.show();
    processPendingEvents();
    SessionsListView* list = listView();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 2);
    SessionRowView* second = list->rows().at(1);
    EXPECT_EQ(second->session().sessionId, "two");
    click(second->card());
    // The selection holds the row's id with its "claude:" prefix, not the bare sessionId checked
    // above.
    EXPECT_EQ(shown.windowState().selectedSessionID, QStringLiteral("claude:two"));
    ASSERT_TRUE(model().sessionList().openClaudeRow.get());
    EXPECT_EQ(model().sessionList().openClaudeRow.get()->id, "claude:two");
    // Only the fact that the click asked for the detail matters here, not how many times.
    EXPECT_GE(callsOf("claude-session-detail"), 1);
    EXPECT_EQ(shown.content().kind, ActivityContentKind::claudeSession);
}

TEST_F(SessionsListViewTest, AJobRunRowOpensAsAScheduledJob) {
    model().sessionList().claudeSessions.set({sessionsTestRow("one", "First", "2026-03-14T10:00:00Z")});
    const ScheduledJobRun run{"job-7", "Nightly digest", "digest.sh", std::nullopt,
                              QDateTime(QDate(2026, 3, 14), QTime(7, 0), QTimeZone::utc())};
    ActivityWindow& shown = window({run});
    shown.show();
    processPendingEvents();
    ASSERT_EQ(listView()->jobRunRows().size(), 1);
    click(listView()->jobRunRows().first()->card());
    // A run's id gets the same "claude:" prefix as a session's, so the selection alone does not
    // tell the two apart; isScheduledJob() on the opened row does.
    EXPECT_EQ(shown.windowState().selectedSessionID, QStringLiteral("claude:job-7"));
    ASSERT_TRUE(model().sessionList().openClaudeRow.get());
    EXPECT_TRUE(model().sessionList().openClaudeRow.get()->isScheduledJob());
    // Unlike a session row, a job run opens without asking the helper for a session detail.
    EXPECT_EQ(callsOf("claude-session-detail"), 0);
}

TEST_F(SessionsListViewTest, TodaysJobRunsShowAsThePetRecordsThem) {
    model().sessionList().claudeSessions.set({sessionsTestRow("one", "First", "2026-03-14T10:00:00Z")});
    // The source reads the pet's record at each call. With a list copied at the start, the run
    // recorded below could not appear.
    ActivityWindow& shown = window(SessionsJobRunSource([this] { return model().pet().scheduledJobRuns.get(); }));
    shown.show();
    processPendingEvents();
    // Starting from no rows proves that the one found later came from the record's change.
    ASSERT_TRUE(listView()->jobRunRows().isEmpty());
    model().pet().scheduledJobRuns.set({ScheduledJobRun{"job-8", "Morning sweep", "sweep.sh", std::nullopt,
                                                        QDateTime(QDate(2026, 3, 14), QTime(6, 0), QTimeZone::utc())}});
    processPendingEvents();
    EXPECT_EQ(listView()->jobRunRows().size(), 1);
}

TEST_F(SessionsListViewTest, RefreshForcesTheHooksCheckAndAFreshList) {
    window();
    // The opening load ends; its refresh button is enabled again.
    for (qsizetype run = 0; run < callsOf("claude-sessions"); ++run)
        answer("claude-sessions", refusal(QStringLiteral("Server stopped")));
    processPendingEvents();
    // Opening the window has already made calls of its own, so the counts are taken after it and
    // compared by difference.
    const qsizetype hooksBefore = callsOf("session-hooks-status");
    const qsizetype listsBefore = callsOf("claude-sessions");
    auto* frame = qobject_cast<ActivitySectionListFrame*>(window_->contentView());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->header(), nullptr);
    // click() on a disabled button does nothing, so this check separates a button still waiting
    // for the load from a refresh that asks for nothing.
    ASSERT_TRUE(frame->header()->refreshButton()->isEnabled());
    frame->header()->refreshButton()->click();
    // A check a moment ago does not hold back a forced one.
    EXPECT_EQ(callsOf("session-hooks-status"), hooksBefore + 1);
    // Both counts are read straight after the click with no events processed, so the calls must
    // start within the click itself.
    EXPECT_EQ(callsOf("claude-sessions"), listsBefore + 1);
}

TEST_F(SessionsListViewTest, TheClearButtonEmptiesTheQueryAndSearchesAgain) {
    model().sessionList().claudeSessions.set({sessionsTestRow("one", "Fix the login", "2026-03-14T10:00:00Z")});
    window().show();
    SessionsSearchBar* bar = listView()->searchBar();
    // isHidden() reads the button's own hidden state, whereas isVisible() would also depend on its
    // parents being shown.
    EXPECT_TRUE(bar->clearButton()->isHidden());
    QTest::keyClicks(bar->queryField(), QStringLiteral("login"));
    EXPECT_EQ(model().sessionSearch().sessionQuery.get(), "login");
    // The helper has answered no search here, so these hits come from the model's own rows: "Fix
    // the login" contains the typed word.
    EXPECT_FALSE(model().sessionSearch().sessionSearchHits.get().isEmpty());
    processPendingEvents();
    EXPECT_FALSE(bar->clearButton()->isHidden());
    bar->clearButton()->click();
    processPendingEvents();
    EXPECT_TRUE(model().sessionSearch().sessionQuery.get().isEmpty());
    EXPECT_TRUE(model().sessionSearch().sessionSearchHits.get().isEmpty());
    EXPECT_TRUE(bar->queryField()->text().isEmpty());
    EXPECT_TRUE(bar->clearButton()->isHidden());
}

// Scrolled to the list's end, the user typed a query: its hits opened at the old list's place, the
// first hits out of sight above. A new query's hits open at their top; the same query's hits
// answered again (the helper's after the local ones) keep the place the user scrolled to.
TEST_F(SessionsListViewTest, ANewQuerysHitsOpenAtTheirTopAndTheSameQuerysAnswerKeepsThePlace) {
    // Index 7 gives an id ending in 000000000007. The hour is 10 - index / 20, so rows 0 to 19 are
    // at 10:00 and rows 20 to 39 at 09:00.
    QList<ClaudeSession> rows;
    for (int index = 0; index < 40; ++index)
        rows << sessionsTestRow(QStringLiteral("6f1c2d3e-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0')),
                                QStringLiteral("Fix the parser, part %1").arg(index),
                                QStringLiteral("2026-03-14T%1:00:00Z").arg(10 - index / 20, 2, 10, QLatin1Char('0')));
    model().sessionList().claudeSessions.set(rows);
    window().show();
    processPendingEvents();
    ASSERT_EQ(listView()->rows().size(), 40);
    ASSERT_NE(bodyScroll(), nullptr);
    // With no scroll range every setValue() would stay at 0, and the checks for the top would pass
    // without testing anything.
    ASSERT_GT(bodyScroll()->maximum(), 0) << "the list is too short to scroll";
    bodyScroll()->setValue(bodyScroll()->maximum());

    QTest::keyClicks(listView()->searchBar()->queryField(), QStringLiteral("parser"));
    processPendingEvents();
    // All forty names contain "parser", so twenty is the cut made by the search and not the number
    // of matches.
    ASSERT_EQ(listView()->rows().size(), 20) << "the local search shows its first twenty hits";
    ASSERT_NE(bodyScroll(), nullptr);
    ASSERT_GT(bodyScroll()->maximum(), 0);
    EXPECT_EQ(bodyScroll()->value(), 0) << "the hits opened away from their top";

    // The user scrolls the hits; the helper's answer to the same query adds one.
    bodyScroll()->setValue(bodyScroll()->maximum() / 2);
    // The value is read back after the scroll bar has taken it, so the later comparison does not
    // depend on how the halving rounds.
    const int scrolled = bodyScroll()->value();
    // Kept only to compare addresses later; the widget may be gone by then and must not be used.
    QWidget* shownBody = listView()->body();
    // The helper is asked only once typing has paused, and moving the manual clock by that pause
    // sends the search without a real wait.
    clock.advance(SessionSearchState::pauseSeconds);
    // The search must be the newest call of all, so that the answer below belongs to the query
    // just typed.
    ASSERT_EQ(latestCall("claude-sessions-search"), qsizetype(helper.callCount() - 1));
    // The id "extra" is not among the local rows, so the answer adds a hit and 20 becomes 21.
    const QByteArray reply = R"({"hits": [{"id": "extra", "name": "Parser notes",
        "updatedAt": "2026-03-13T10:00:00Z", "snippet": "the parser", "match": "keyword", "score": 0.1}]})";
    answer("claude-sessions-search",
           ScriptedHelperRunner::success(*JSONValue::fromJson(QJsonDocument::fromJson(reply).object()).objectValue()));
    processPendingEvents();
    // Without a new body the place would be kept trivially, so the redraw has to be proved first.
    ASSERT_NE(listView()->body(), shownBody) << "the answer did not draw the hits again";
    ASSERT_EQ(listView()->rows().size(), 21);
    EXPECT_EQ(bodyScroll()->value(), scrolled) << "the same query's answer moved the hits";

    // A new query: its hits open at their top.
    QTest::keyClicks(listView()->searchBar()->queryField(), QStringLiteral(" part"));
    // The keys add to the text in the field, making the query "parser part". The hits were
    // scrolled halfway down before it, so a 0 below means that the new query reset the place.
    processPendingEvents();
    ASSERT_NE(bodyScroll(), nullptr);
    ASSERT_GT(bodyScroll()->maximum(), 0);
    EXPECT_EQ(bodyScroll()->value(), 0) << "the new query's hits opened away from their top";
}

TEST_F(SessionsListViewTest, ATitleWithMarkupShowsLiterally) {
    model().sessionList().claudeSessions.set({sessionsTestRow("one", "<b>x</b>", "2026-03-14T10:00:00Z")});
    window().show();
    processPendingEvents();
    ASSERT_EQ(listView()->rows().size(), 1);
    // Without this flag the test would pass when no text matched and the format was never checked.
    bool found = false;
    for (SessionsText* text : listView()->rows().first()->findChildren<SessionsText*>()) {
        if (text->fullText() != "<b>x</b>") continue;
        found = true;
        // Under Qt's automatic format the tags would count as rich text and show a bold x.
        EXPECT_EQ(text->textFormat(), Qt::PlainText);
    }
    EXPECT_TRUE(found);
}
