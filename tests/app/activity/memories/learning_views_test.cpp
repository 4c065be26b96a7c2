// The learning list and detail pane on screen (offscreen): which sections, banners and buttons
// show for the model's state, and what the clicks do.
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/memories/learning/learning_detail_pane.h"
#include "activity/memories/learning/learning_list_view.h"
#include "activity/sessions/sessions_widgets.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_icon_registry.h"
#include "app/activity/activity_test_host.h"
#include "support-app/event_loop.h"

namespace {

// The store and lesson id meet two of the conditions for opening a source record. An excerpt on
// the first source reference is still missing, so a test that wants the Source section has to add
// one.
LearningEvent learningViewsEvent(const QString& id, const QString& title) {
    LearningEvent event;
    event.id = id;
    event.title = title;
    event.eventType = QStringLiteral("captured");
    event.store = QStringLiteral("bot_memory");
    event.lessonID = QStringLiteral("mem-7");
    return event;
}

// Texts of hidden widgets are skipped, so an exact comparison with this list covers what the
// widget shows and nothing else.
QStringList learningViewsTexts(const QWidget& root) {
    QStringList texts;
    for (const SessionsText* text : root.findChildren<SessionsText*>())
        if (text->isVisibleTo(&root)) texts << text->fullText();
    return texts;
}

// Matches the title exactly and treats a hidden button as absent. A null result must not reach a
// mouse click, so tests assert on it first where the button's presence is the point.
KivButton* learningViewsButton(const QWidget& root, const QString& title) {
    for (KivButton* button : root.findChildren<KivButton*>())
        if (button->text() == title && button->isVisibleTo(&root)) return button;
    return nullptr;
}

class LearningViewsTest : public ControllerFixture {
protected:
    // The holder becomes the owner, and pending events run once so that the first assertions see a
    // finished layout. Later changes to the model need their own processPendingEvents() before the
    // widget is checked.
    template <typename Widget>
    Widget& shown(std::unique_ptr<Widget>& holder, Widget* made) {
        holder.reset(made);
        holder->resize(720, 900);
        holder->show();
        processPendingEvents();
        return *holder;
    }
    ActivityTestHost host{model()};
};

}  // namespace

TEST_F(LearningViewsTest, RowsWithAFailureShowTheBannerLoadMoreAndTheCoverageLine) {
    LearningFeedState& feed = model().learningFeed();
    // The same id twice is deliberate: a view that keyed its rows by id would lose one of them or
    // open the wrong event.
    feed.learningEvents.set({learningViewsEvent("evt_1", "First"), learningViewsEvent("evt_1", "Repeated id")});
    feed.learningError.set(QStringLiteral("Server stopped"));
    // A cursor for the next page is what makes the list offer "Load more".
    feed.learningNextCursor.set(LearningCursor{QStringLiteral("t"), QStringLiteral("evt_0000000000000001")});
    feed.learningCoverage.set({LearningCoverage{QStringLiteral("eval_scores"), QStringLiteral("unknown"), std::nullopt}});
    std::unique_ptr<LearningListView> view;
    shown(view, new LearningListView(model(), host, LearningFilter::recent));
    const QStringList texts = learningViewsTexts(*view);
    EXPECT_TRUE(texts.contains("Server stopped"));
    EXPECT_TRUE(texts.contains("Not instrumented: eval_scores (unknown)"));
    EXPECT_EQ(view->findChildren<QWidget*>("learningRow").size(), 2);
    ASSERT_NE(learningViewsButton(*view, "Load more"), nullptr);

    // The second row with the same id is its own row and opens its own event.
    QTest::mouseClick(view->findChildren<QWidget*>("learningRow")[1], Qt::LeftButton);
    EXPECT_EQ(host.state.selectedLearningID, "evt_1");
    ASSERT_TRUE(feed.learningDetail.get().has_value());
    // Both events carry "evt_1", so the selected id cannot tell which row was opened. The title
    // can.
    EXPECT_EQ(feed.learningDetail.get()->title, "Repeated id");
    EXPECT_EQ(host.redraws, 1);
}

TEST_F(LearningViewsTest, ToReviewNeverPagesAndItsEmptyTextIsNoBanner) {
    LearningFeedState& feed = model().learningFeed();
    // A next page exists in the feed, so the missing button below is due to the filter and not to
    // a lack of further events.
    feed.learningNextCursor.set(LearningCursor{QStringLiteral("t"), QStringLiteral("evt_0000000000000001")});
    feed.toReviewEvents.set({learningViewsEvent("evt_2", "Pattern")});
    feed.toReviewError.set(QStringLiteral("Nothing to review."));
    std::unique_ptr<LearningListView> view;
    shown(view, new LearningListView(model(), host, LearningFilter::toReview));
    EXPECT_EQ(learningViewsButton(*view, "Load more"), nullptr);
    EXPECT_FALSE(learningViewsTexts(*view).contains("Nothing to review."));
    feed.toReviewEvents.set({});
    // The view follows the model's list: emptying it must remove the row that was already drawn.
    processPendingEvents();
    EXPECT_TRUE(learningViewsTexts(*view).isEmpty() || !learningViewsTexts(*view).contains("Pattern"));
}

TEST_F(LearningViewsTest, DetailWithErrorAndNoEventShowsOnlyTheAmberText) {
    // Only the error is set and no event is open, so there is nothing to copy, and the exact
    // comparison rules out section titles or placeholders next to the message.
    model().learningFeed().learningDetailError.set(QStringLiteral("That learning event is no longer there."));
    std::unique_ptr<LearningDetailPane> pane;
    shown(pane, new LearningDetailPane(model(), false, {}));
    EXPECT_EQ(learningViewsTexts(*pane), QStringList{"That learning event is no longer there."});
    EXPECT_EQ(learningViewsButton(*pane, "Copy context"), nullptr);
}

TEST_F(LearningViewsTest, DetailOffersItsLinksOnlyWhenGivenAndTheCheckboxOnlyWithAnEntity) {
    LearningEvent event = learningViewsEvent("evt_3", "Prefer short answers in the morning brief");
    // With this excerpt the event meets the rules for "Open source record". The button's absence
    // in the first pane therefore comes from the missing links, not from the event.
    event.sourceRefs = {LearningSourceRef{QStringLiteral("memory"), QStringLiteral("mem-7"), QStringLiteral("keep it short")}};
    model().learningFeed().openLearningEvent(event);
    // Loading is switched on while an event is already open. The progress indicator has to appear
    // beside the content instead of replacing it, which is why the checkbox is still expected.
    model().learningFeed().learningDetailLoading.set(true);
    std::unique_ptr<LearningDetailPane> bare;
    shown(bare, new LearningDetailPane(model(), false, {}));
    EXPECT_EQ(learningViewsButton(*bare, "Open source record"), nullptr);
    EXPECT_EQ(learningViewsButton(*bare, "Explore in graph"), nullptr);
    EXPECT_NE(bare->findChild<QWidget*>("learningDetailProgress"), nullptr);
    ASSERT_NE(bare->includeGraphBox(), nullptr);
    // Without an open entity the checkbox stays in place but disabled, and its tooltip says how to
    // enable it.
    EXPECT_FALSE(bare->includeGraphBox()->isEnabled());
    EXPECT_EQ(bare->includeGraphBox()->toolTip(), "Open an entity in Knowledge first");

    std::unique_ptr<LearningDetailPane> linked;
    // The same event with the host as its links, so the graph button now appears.
    shown(linked, new LearningDetailPane(model(), host));
    ASSERT_NE(learningViewsButton(*linked, "Explore in graph"), nullptr);
    QTest::mouseClick(learningViewsButton(*linked, "Explore in graph"), Qt::LeftButton);
    // The detail closes before the search starts. The event has no category, so the term is the
    // first four words of its title: "Prefer short answers in".
    EXPECT_EQ(host.calls, (QStringList{"closeLearningDetail", "searchGraph Prefer short answers in"}));
    // The search alone would not be seen, so the click also has to switch to the knowledge view.
    EXPECT_EQ(host.state.memoriesSubview, MemoriesSubview::knowledge);

    model().graphEntity().openGraphEntity(GraphEntity::placeholder(QStringLiteral("Acme")));
    processPendingEvents();
    // The box is asked for again after the redraw, because the pane may have built a new one when
    // the entity opened.
    ASSERT_NE(bare->includeGraphBox(), nullptr);
    EXPECT_TRUE(bare->includeGraphBox()->isEnabled());
    EXPECT_EQ(bare->includeGraphBox()->toolTip(), "Append the open entity's description and relationships");
}

TEST_F(LearningViewsTest, CopyPassesTheCheckboxAndTheNoteShowsBelowTheActions) {
    // The entity has to be open before the box is ticked, since the box is disabled without one.
    model().graphEntity().openGraphEntity(GraphEntity::placeholder(QStringLiteral("Acme")));
    model().learningFeed().openLearningEvent(learningViewsEvent("evt_4", "Copy me"));
    std::unique_ptr<LearningDetailPane> pane;
    shown(pane, new LearningDetailPane(model(), host));
    pane->includeGraphBox()->setChecked(true);
    QTest::mouseClick(learningViewsButton(*pane, "Copy context"), Qt::LeftButton);
    processPendingEvents();
    ASSERT_EQ(desktop.clipboard.copies.size(), 1);
    // "Acme" occurs nowhere in the event, so finding it in the copied text proves that the
    // checkbox's value reached the copy.
    EXPECT_TRUE(desktop.clipboard.copies[0].contains("Acme"));
    EXPECT_TRUE(learningViewsTexts(*pane).contains(LearningFeedState::copiedWithKnowledge));
    // The checkbox keeps its value across redraws.
    EXPECT_TRUE(pane->includeGraphBox()->isChecked());
}

TEST_F(LearningViewsTest, LoadMoreShowsASpinnerWhilePagingAndAPressThenAsksForNothing) {
    LearningFeedState& feed = model().learningFeed();
    feed.learningEvents.set({learningViewsEvent("evt_5", "Paged")});
    feed.learningNextCursor.set(LearningCursor{QStringLiteral("t"), QStringLiteral("evt_0000000000000001")});
    std::unique_ptr<LearningListView> view;
    shown(view, new LearningListView(model(), host, LearningFilter::recent));
    QTest::mouseClick(learningViewsButton(*view, "Load more"), Qt::LeftButton);
    processPendingEvents();
    // The helper is given no answer here, so the page stays in flight for the rest of the test.
    EXPECT_TRUE(feed.learningLoadingMore.get());
    // Counted after the first press, so the comparison at the end covers the second press alone.
    const qsizetype pages = callsOf("context-learning");
    // Found by object name, because the button loses its text while it spins and a search for
    // "Load more" would come back empty.
    auto* spinning = view->findChild<KivButton*>("learningLoadMore");
    ASSERT_NE(spinning, nullptr);
    EXPECT_TRUE(spinning->text().isEmpty());
    QTest::mouseClick(spinning, Qt::LeftButton);
    processPendingEvents();
    // The button can still be pressed, but a press while a page is loading must not send a second
    // request.
    EXPECT_EQ(callsOf("context-learning"), pages);
}

TEST(LearningSymbols, EverySymbolTheViewsDrawIsOurOwn) {
    // These are the symbols listed by hand; the ones an event chooses for itself are added below.
    // A new symbol in the views has to be added here to be covered.
    QStringList names{"chevron.right", "chevron.left", "doc.on.doc", "arrow.up.right.square",
                      "point.3.connected.trianglepath.dotted", "hammer", "magnifyingglass", "xmark.circle.fill"};
    // "something-new" stands for a type the code does not know, so the fallback glyph is checked
    // along with the known ones.
    for (const char* type : {"captured", "saved", "proposed", "promotable", "checked", "used", "retrieved", "dismissed",
                             "reverted", "reopened", "consolidated", "previewed", "something-new"}) {
        LearningEvent event;
        event.eventType = QString::fromLatin1(type);
        names << event.kindGlyph();
    }
    LearningEvent proposal;
    // A task proposal is marked by its target kind and not by its event type, so the loop above
    // would not reach it.
    proposal.targetKind = QStringLiteral("task-proposal");
    names << proposal.kindGlyph();
    // The name is printed on failure, since a bare false would not say which symbol is missing
    // from the registry.
    for (const QString& name : names) EXPECT_TRUE(IconRegistry::contains(name)) << name.toStdString();
}
