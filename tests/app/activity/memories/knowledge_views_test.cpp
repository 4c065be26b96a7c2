// The knowledge pane, the Sync card, the entity pane and the chips on screen (offscreen), and the
// Memories feature's share that closes details and stops the build poll.
#include <QLineEdit>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/memories/learning/flow_chips.h"
#include "activity/memories/learning/graph_entity_pane.h"
#include "activity/memories/learning/knowledge_learning_calls.h"
#include "activity/memories/learning/knowledge_pane_view.h"
#include "activity/memories/learning/knowledge_sync_card.h"
#include "activity/sessions/sessions_widgets.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "app/activity/activity_test_host.h"
#include "support-app/event_loop.h"

namespace {

// Gathers the full text of the SessionsText descendants that a user could see. isVisibleTo(&root)
// judges visibility up to root, so a child hidden inside a pane is left out, and an expectation on
// this list fails if the pane merely keeps the text in a hidden widget.
QStringList knowledgeViewsTexts(const QWidget& root) {
    QStringList texts;
    for (const SessionsText* text : root.findChildren<SessionsText*>())
        if (text->isVisibleTo(&root)) texts << text->fullText();
    return texts;
}

// Looks descendants up by object name at any depth and drops the hidden ones. The tests count rows
// this way, so renaming a widget's object name in the views makes these lists empty without a
// compile error.
QList<QWidget*> knowledgeViewsVisible(const QWidget& root, const char* name) {
    QList<QWidget*> found;
    for (QWidget* widget : root.findChildren<QWidget*>(QString::fromLatin1(name)))
        if (widget->isVisibleTo(&root)) found << widget;
    return found;
}

// Edges and neighbours are counted separately, so a test can pass the limit of one without the
// other: (9, 30) yields "Peer 0" to "Peer 8" and "N0" to "N29". The names count from zero, which
// lets a test tell from an id which chip was pressed.
GraphEntity knowledgeViewsEntity(int edges, int neighbors) {
    GraphEntity entity = GraphEntity::placeholder(QStringLiteral("Acme"), QStringLiteral("company"));
    for (int index = 0; index < edges; ++index)
        entity.edges << GraphRelationship{QStringLiteral("Acme"), QStringLiteral("Peer %1").arg(index), 1.0, QString()};
    for (int index = 0; index < neighbors; ++index)
        entity.neighbors << GraphNeighbor{QStringLiteral("N%1").arg(index), QStringLiteral("person"), std::nullopt};
    return entity;
}

class KnowledgeViewsTest : public ControllerFixture {
protected:
    // Hands the widget to the holder, which owns it from then on and destroys whatever it held
    // before. Pending events run before returning, so layout and queued redraws are done when the
    // caller starts asserting. The returned reference lives as long as the holder keeps the
    // widget.
    template <typename Widget>
    Widget& shown(std::unique_ptr<Widget>& holder, Widget* made) {
        holder.reset(made);
        holder->resize(720, 1400);
        holder->show();
        processPendingEvents();
        return *holder;
    }
    // Built on the fixture's model, which the base class has ready before this member is
    // initialised.
    ActivityTestHost host{model()};
};

}  // namespace

TEST_F(KnowledgeViewsTest, SyncCardWithdrawsTheBuildButtonWhileABuildIsInFlight) {
    GraphStatus status;
    status.indexState = QStringLiteral("missing");
    model().knowledgeGraph().graphStatus.set(status);
    std::unique_ptr<KnowledgeSyncCard> card;
    shown(card, new KnowledgeSyncCard(model()));
    // A null button is how the card says that no build is on offer. This has to be an ASSERT, as
    // the click below needs a real widget.
    ASSERT_NE(card->buildButton(), nullptr);
    QTest::mouseClick(card->buildButton(), Qt::LeftButton);
    processPendingEvents();
    // callCount() - 1 is the index of the newest helper call, so this shows both that the click
    // asked for a build and that nothing else was sent after it.
    EXPECT_EQ(latestCall("context-graph-index-build"), helper.callCount() - 1);
    // The button is fetched from the card each time and not kept in a variable, because the card
    // takes it away during the build and offers one again later.
    EXPECT_EQ(card->buildButton(), nullptr);
    EXPECT_EQ(knowledgeViewsVisible(*card, "syncBuildLine").size(), 1);
    // A refusal ends the build in flight: the button must come back for another try, and the
    // refusal's own message must be readable on the card.
    answer("context-graph-index-build", refusal(QStringLiteral("Server stopped")));
    processPendingEvents();
    EXPECT_NE(card->buildButton(), nullptr);
    EXPECT_TRUE(knowledgeViewsTexts(*card).contains("Server stopped"));
}

TEST_F(KnowledgeViewsTest, SyncCardShowsTheStatusFailureInPlaceOfTheRows) {
    GraphStatus status;
    model().knowledgeGraph().graphStatus.set(status);
    // The status is set as well, so the test shows that an error wins over a status that is
    // present, and not just that rows are missing for want of data.
    model().knowledgeGraph().graphStatusError.set(QStringLiteral("Unauthorized"));
    std::unique_ptr<KnowledgeSyncCard> card;
    shown(card, new KnowledgeSyncCard(model()));
    EXPECT_TRUE(knowledgeViewsVisible(*card, "syncRow").isEmpty());
    EXPECT_EQ(card->buildButton(), nullptr);
    EXPECT_TRUE(knowledgeViewsTexts(*card).contains("Unauthorized"));
    // Clearing the error is enough to bring the rows back, since the status stayed in the model
    // all along.
    model().knowledgeGraph().graphStatusError.set(std::nullopt);
    processPendingEvents();
    EXPECT_EQ(knowledgeViewsVisible(*card, "syncRow").size(), 7);
}

TEST_F(KnowledgeViewsTest, TypingSearchesOnceAndAResultOpensTheEntity) {
    std::unique_ptr<KnowledgePaneView> pane;
    shown(pane, new KnowledgePaneView(model(), host));
    QTest::keyClicks(pane->searchBar()->field(), QStringLiteral("Acm"));
    // The three key presses each change the query, but the search waits for a pause. Moving the
    // fixture's clock by 0.6 passes that pause without real waiting, and one call goes out for
    // "Acm" instead of three.
    clock.advance(0.6);
    processPendingEvents();
    EXPECT_EQ(callsOf("context-graph-search"), 1);
    JSONObject hit{{"id", JSONValue("Acme")}, {"type", JSONValue("company")}, {"degree", JSONValue(4)}};
    answer("context-graph-search",
           ScriptedHelperRunner::success({{"items", JSONValue(JSONArray{JSONValue(hit)})}, {"total", JSONValue(1)}},
                                         QStringLiteral("Lookup ready")));
    processPendingEvents();
    const QList<QWidget*> rows = knowledgeViewsVisible(*pane, "graphRow");
    ASSERT_EQ(rows.size(), 1);
    QTest::mouseClick(rows[0], Qt::LeftButton);
    // The click is expected to take effect at once, both in the host's selection and in the
    // model's open entity. No events are processed in between.
    EXPECT_EQ(host.state.selectedGraphEntityID, "Acme");
    ASSERT_TRUE(model().graphEntity().graphEntity.get().has_value());
    EXPECT_EQ(model().graphEntity().graphEntity.get()->id, "Acme");
    // Clearing the query returns to the Sync card.
    pane->searchBar()->clearButton()->click();
    // The pane redraws through the event loop, so the old result row may still be there until this
    // has run.
    processPendingEvents();
    EXPECT_TRUE(knowledgeViewsVisible(*pane, "graphRow").isEmpty());
    EXPECT_TRUE(knowledgeViewsTexts(*pane).contains("SYNC"));
}

TEST_F(KnowledgeViewsTest, EntityPaneShortensRelationshipsCapsChipsAndExpands) {
    // Both counts lie above the pane's limits: 9 relationships against 8 shown, and 30 neighbours
    // against 24 chips.
    model().graphEntity().graphEntity.set(knowledgeViewsEntity(9, 30));
    std::unique_ptr<GraphEntityPane> pane;
    shown(pane, new GraphEntityPane(model(), false, {}));
    EXPECT_EQ(knowledgeViewsVisible(*pane, "graphRelationship").size(), 8);
    auto* flow = pane->findChild<FlowChips*>();
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->chips().size(), 24);
    KivButton* more = nullptr;
    for (KivButton* button : pane->findChildren<KivButton*>())
        if (button->text() == "Show all 9") more = button;
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(more, Qt::LeftButton);
    processPendingEvents();
    EXPECT_EQ(knowledgeViewsVisible(*pane, "graphRelationship").size(), 9);
    // No mentions were put in the model, so the pane shows its sentence for an empty list.
    EXPECT_TRUE(knowledgeViewsTexts(*pane).contains("No stored memory mentions this name."));
    // A chip opens that neighbour in the same pane.
    pane->findChild<FlowChips*>()->chips()[2]->click();
    // Index 2 is the third neighbour, "N2". The chips are looked up anew for this click because
    // the redraw after expanding may have replaced the widget that flow points to.
    EXPECT_EQ(model().graphEntity().graphEntity.get()->id, "N2");
}

TEST_F(KnowledgeViewsTest, EntityPaneMemoryRowsAreDisabledWithoutAWayToOpenThem) {
    model().graphEntity().graphEntity.set(knowledgeViewsEntity(1, 0));
    ContextSearchHit hit;
    hit.record.id = QStringLiteral("mem-1");
    hit.record.title = QStringLiteral("Met Acme");
    model().graphEntity().graphMentions.set({hit});
    std::unique_ptr<GraphEntityPane> bare;
    // This pane gets no links, the one further down gets the host. Both watch the same model, so
    // the difference in their rows comes from the links alone.
    shown(bare, new GraphEntityPane(model(), false, {}));
    ASSERT_EQ(knowledgeViewsVisible(*bare, "graphMention").size(), 1);
    EXPECT_FALSE(knowledgeViewsVisible(*bare, "graphMention")[0]->isEnabled());
    std::unique_ptr<GraphEntityPane> linked;
    shown(linked, new GraphEntityPane(model(), host));
    QTest::mouseClick(knowledgeViewsVisible(*linked, "graphMention")[0], Qt::LeftButton);
    // The order matters: the entity is closed before the memory opens, and the record is handed on
    // with both its id and its title.
    EXPECT_EQ(host.calls, (QStringList{"closeGraphEntity", "openMemoryRecord mem-1 Met Acme"}));
    EXPECT_EQ(host.state.selectedContextID, "mem-1");
    // While mentions load, only the mini indicator shows, whatever hits are older.
    model().graphEntity().graphMentionsLoading.set(true);
    // The hit is still in the model here. The row has to give way to the indicator because of the
    // loading flag, not because the list was emptied.
    processPendingEvents();
    EXPECT_TRUE(knowledgeViewsVisible(*bare, "graphMention").isEmpty());
    EXPECT_EQ(knowledgeViewsVisible(*bare, "graphMentionsProgress").size(), 1);
}

TEST_F(KnowledgeViewsTest, EntityErrorWithoutEntityShowsNoSectionsNorCopy) {
    model().graphEntity().graphEntityError.set(QStringLiteral("No entity by that name in the knowledge graph."));
    // A copy note is present on purpose, so the exact comparison below would fail if the pane
    // showed it without an entity.
    model().core().copyNote.set(QStringLiteral("Copied as grounded context"));
    std::unique_ptr<GraphEntityPane> pane;
    shown(pane, new GraphEntityPane(model(), false, {}));
    EXPECT_EQ(knowledgeViewsTexts(*pane), QStringList{"No entity by that name in the knowledge graph."});
    // Hidden buttons count here too, so the pane must not even create one.
    EXPECT_TRUE(pane->findChildren<KivButton*>().isEmpty());
}

TEST_F(KnowledgeViewsTest, ChipClickHandsOnItsLabelOnce) {
    QStringList clicked;
    // Two chips share a label and differ in the second part, which is empty for the latter. The
    // tooltip joins both parts with a middle dot, or is the bare label when there is nothing to
    // join.
    FlowChips chips({{QStringLiteral("Acme"), QStringLiteral("customer")}, {QStringLiteral("Acme"), QString()}},
                    [&clicked](const QString& label) { clicked << label; });
    ASSERT_EQ(chips.chips().size(), 2);
    EXPECT_EQ(chips.chips()[0]->toolTip(), "Acme \u00B7 customer");
    EXPECT_EQ(chips.chips()[1]->toolTip(), "Acme");
    chips.chips()[0]->click();
    chips.chips()[1]->click();
    // The callback gets the label without the second part, once per click, even for equal labels.
    EXPECT_EQ(clicked, (QStringList{"Acme", "Acme"}));
}

TEST_F(KnowledgeViewsTest, WindowCloseStopsTheBuildPollAndDetailCallsCloseBoth) {
    model().graphIndexBuild().buildGraphIndex();
    // The state changes as soon as the build is asked for, before any reply is given.
    EXPECT_EQ(model().graphIndexBuild().graphBuildState.get(), "starting");
    int finished = 0;
    EXPECT_TRUE(performLearningKnowledgeCall(model(), activityCall(ActivityOperation::stopGraphBuildPoll), [&finished] { ++finished; }));
    EXPECT_EQ(model().graphIndexBuild().graphBuildState.get(), "unknown");
    // Both details are opened first, so that the two route flags checked below have something to
    // be cleared from.
    model().graphEntity().openGraphEntity(GraphEntity::placeholder(QStringLiteral("Acme")));
    model().learningFeed().openLearningEvent(LearningEvent{});
    EXPECT_TRUE(performLearningKnowledgeCall(model(), activityCall(ActivityOperation::closeGraphEntity), {}));
    EXPECT_TRUE(performLearningKnowledgeCall(model(), activityCall(ActivityOperation::closeLearningDetail), {}));
    ActivityRouteFlags flags;
    fillLearningKnowledgeRouteFlags(model(), flags);
    EXPECT_FALSE(flags.graphRouteActive);
    EXPECT_FALSE(flags.learningRouteActive);
    EXPECT_TRUE(performLearningKnowledgeCall(model(), activityCall(ActivityOperation::searchGraph, "Acme"), {}));
    EXPECT_EQ(model().knowledgeGraph().graphQuery.get(), "Acme");
    // False means the operation was not handled here, which keeps it apart from the calls above
    // that return true.
    EXPECT_FALSE(performLearningKnowledgeCall(model(), activityCall(ActivityOperation::loadTasks), {}));
    // The calls after the first pass an empty callback, which must be accepted. The first callback
    // ran exactly once.
    EXPECT_EQ(finished, 1);
}
