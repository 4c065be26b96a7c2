// The knowledge graph against the scripted helper and the manual clock: the status, the paused
// search, the entity load with its mentions and passages, the copy, and the index build's follow.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "controller/memories/graph_entity_state.h"
#include "controller/memories/graph_index_build_state.h"
#include "controller/memories/knowledge_graph_state.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Fixture with the three graph states wired by hand. The build follows its progress through the
// status that graph loads, so both must share one KnowledgeGraphState. The entity state works
// apart from them and shares only the core, where the copy note lives.
class KnowledgeGraph : public ControllerFixture {
protected:
    KnowledgeGraph()
        : services_(services()), graph(services_), entities(services_, core), build(services_, graph) {}

    // The message travels beside the JSON details; the build shows it as its note. Text that is
    // not a JSON object turns into empty details, the same as "{}".
    static HelperResult graphReply(const QByteArray& json, const QString& message = {}) {
        return ScriptedHelperRunner::success(*JSONValue::fromJson(QJsonDocument::fromJson(json).object()).objectValue(),
                                             message);
    }
    // One keystroke, as the search field sends it: the query first, then the schedule call that
    // restarts the pause.
    void type(const QString& query) {
        graph.graphQuery.set(query);
        graph.scheduleGraphSearch();
    }
    // Answers the status refresh that the build's next pass asks for.
    void answerStatusPass(const QByteArray& json) {
        // Exactly one polling interval, so one pass falls due and asks for one status. That
        // request must exist before it can be answered.
        clock.advance(GraphIndexBuildState::pollSeconds);
        answer(QStringLiteral("context-graph-status"), graphReply(json));
    }
    // Loads a status before the build, so that the build knows which sequence number was already
    // there; "{}" leaves it with none. On return the build request has been accepted and the
    // polling has begun, with no pass made yet.
    void startBuildAfter(const QByteArray& statusJson) {
        graph.loadGraphStatus();
        answer(QStringLiteral("context-graph-status"), graphReply(statusJson));
        build.buildGraphIndex();
        EXPECT_EQ(build.graphBuildState.get(), QStringLiteral("starting"));
        answer(QStringLiteral("context-graph-index-build"), graphReply("{}", QStringLiteral("Index build started")));
    }

    ControllerServices services_;
    CoreState core;
    // Declared before build, which is constructed with it and must not outlive it.
    KnowledgeGraphState graph;
    GraphEntityState entities;
    GraphIndexBuildState build;
};

// Follows the error through four loads: a success, a refusal that sets it, a cancelled load that
// leaves it, and a success that clears it. The entity count from the first load survives the
// refusal.
TEST_F(KnowledgeGraph, aFailedStatusKeepsTheLastOneAndACancelledOneKeepsTheError) {
    graph.loadGraphStatus();
    answer(QStringLiteral("context-graph-status"), graphReply(R"({"entities": 4})"));
    graph.loadGraphStatus();
    answer(QStringLiteral("context-graph-status"), refusal(QStringLiteral("Server stopped")));
    EXPECT_EQ(graph.graphStatus->value().entities, 4);
    EXPECT_EQ(graph.graphStatusError.get(), QStringLiteral("Server stopped"));
    // The load returns a handle that can cancel it. The old error is still there afterwards, so
    // neither starting a load nor cancelling it clears the error; only the loading flag falls.
    graph.loadGraphStatus().cancel();
    processPendingEvents();
    EXPECT_EQ(graph.graphStatusError.get(), QStringLiteral("Server stopped"));
    EXPECT_FALSE(graph.graphStatusLoading.get());
    // Even a status without any fields is a success and removes the error.
    graph.loadGraphStatus();
    answer(QStringLiteral("context-graph-status"), graphReply("{}"));
    EXPECT_FALSE(graph.graphStatusError.get());
}

TEST_F(KnowledgeGraph, threeKeystrokesStartOneSearchForTheLastText) {
    type(QStringLiteral("al"));
    clock.advance(0.3);
    type(QStringLiteral("ali"));
    clock.advance(0.3);
    type(QStringLiteral("  alic  "));
    // 0.49 seconds is just short of the pause, and the 0.01 that follows completes it.
    clock.advance(0.49);
    EXPECT_EQ(helper.callCount(), 0);
    clock.advance(0.01);
    ASSERT_EQ(helper.callCount(), 1);
    EXPECT_EQ(helper.request(0).arguments, (QStringList{"context-graph-search", "--query", "alic", "--limit", "30"}));
    EXPECT_TRUE(graph.graphSearching.get());
    answer(QStringLiteral("context-graph-search"),
           graphReply(R"({"items": [{"id": "Alice"}, {"id": ""}], "total": null, "indexState": "ready"})"));
    // The item with the empty id is dropped, which leaves Alice alone.
    EXPECT_EQ(graph.graphSearchHits->size(), 1);
    // A total of null is kept as unset, not as 0, so an unknown total stays apart from an empty
    // result.
    EXPECT_FALSE(graph.graphSearchTotal.get());
    EXPECT_EQ(graph.graphSearchIndexState.get(), QStringLiteral("ready"));
    EXPECT_FALSE(graph.graphSearching.get());
}

// Three ways to fall below two characters: a single letter, nothing left after trimming, and a
// letter with a combining accent, which is two code points but one character.
TEST_F(KnowledgeGraph, shortQueriesClearAtOnceWithoutASearch) {
    for (const QString& query : {QStringLiteral("a"), QStringLiteral("   "), QStringLiteral("e\u0301")}) {
        type(query);
        // Twice the pause, so a search that had been scheduled by mistake would have been sent by
        // now.
        clock.advance(1);
        EXPECT_FALSE(graph.isGraphQueryActive());
        EXPECT_FALSE(graph.graphSearching.get());
    }
    EXPECT_EQ(helper.callCount(), 0);
}

// Typing "beta" cancels the running search at once, while its own request waits for the pause. The
// flag has to stay up in between, although the cancelled run ends and its late answer arrives.
TEST_F(KnowledgeGraph, aSupersededRunKeepsGraphSearchingForTheNewerOne) {
    type(QStringLiteral("alpha"));
    clock.advance(0.5);
    const qsizetype first = latestCall(QStringLiteral("context-graph-search"));
    type(QStringLiteral("beta"));
    EXPECT_TRUE(helper.isCancelled(first));
    helper.complete(first, graphReply(R"({"items": [{"id": "Alpha"}]})"));
    processPendingEvents();
    EXPECT_TRUE(graph.graphSearching.get());
    EXPECT_TRUE(graph.graphSearchHits->isEmpty());
    clock.advance(0.5);
    answer(QStringLiteral("context-graph-search"), refusal(QStringLiteral("--query must be 2 to 160 characters")));
    EXPECT_FALSE(graph.graphSearching.get());
    EXPECT_EQ(graph.graphSearchError.get(), QStringLiteral("--query must be 2 to 160 characters"));

    type(QStringLiteral("gamma"));
    clock.advance(0.5);
    // Emptying the query during a running search lowers the flag immediately, without waiting for
    // the cancelled run to end, because no newer search follows.
    type(QString());
    EXPECT_FALSE(graph.graphSearching.get());
}

// The three requests run one after another, each sent only when the one before has been answered.
// The loading flag covers the whole chain, while the mentions flag covers only the middle step.
TEST_F(KnowledgeGraph, anEntityLoadsItsRecordThenMentionsThenPassages) {
    entities.openGraphEntity(QStringLiteral(" Alice\n"));
    // Before any answer a placeholder with the trimmed name is shown. Its type arrives with the
    // record.
    EXPECT_EQ(entities.graphEntity->value().id, QStringLiteral("Alice"));
    EXPECT_EQ(subcommands(), QStringList{"context-graph-entity"});
    EXPECT_EQ(helper.request(0).arguments, (QStringList{"context-graph-entity", "--id", "Alice", "--limit", "30"}));
    answer(QStringLiteral("context-graph-entity"), graphReply(R"({"id": "Alice", "type": "person"})"));
    // Mentions have no request of their own: they are a memory search for the entity's name,
    // limited to 8.
    EXPECT_EQ(helper.request(1).arguments,
              (QStringList{"context-memories-search", "--query", "Alice", "--limit", "8"}));
    EXPECT_TRUE(entities.graphMentionsLoading.get());
    answer(QStringLiteral("context-memories-search"),
           graphReply(R"({"hits": [{"id": "m1", "summary": "Met Alice"}, 3]})"));
    EXPECT_FALSE(entities.graphMentionsLoading.get());
    EXPECT_EQ(helper.request(2).arguments,
              (QStringList{"context-graph-passages", "--entity", "Alice", "--limit", "5"}));
    EXPECT_TRUE(entities.graphEntityLoading.get());
    // A passage without a chunk_id is dropped, just as the bare 3 among the mentions was, so one
    // of each remains.
    answer(QStringLiteral("context-graph-passages"), graphReply(R"({"items": [{"chunk_id": "c1"}, {}]})"));
    EXPECT_EQ(entities.graphEntity->value().type, QStringLiteral("person"));
    EXPECT_EQ(entities.graphMentions->size(), 1);
    EXPECT_EQ(entities.graphPassages->size(), 1);
    EXPECT_FALSE(entities.graphEntityLoading.get());

    const qsizetype calls = helper.callCount();
    // The name is blank after trimming, so nothing is requested.
    entities.openGraphEntity(QStringLiteral(" \n "));
    EXPECT_EQ(helper.callCount(), calls);
}

// The answer for A arrives after B was opened. It must not replace B, and it must not continue A's
// chain, so no search for mentions may have been sent.
TEST_F(KnowledgeGraph, bOvertakingALeavesNothingOfA) {
    entities.openGraphEntity(QStringLiteral("A"));
    const qsizetype entityA = latestCall(QStringLiteral("context-graph-entity"));
    entities.openGraphEntity(QStringLiteral("B"));
    EXPECT_TRUE(helper.isCancelled(entityA));
    helper.complete(entityA, graphReply(R"({"id": "A", "description": "from A"})"));
    processPendingEvents();
    EXPECT_EQ(callsOf(QStringLiteral("context-memories-search")), 0);
    EXPECT_EQ(entities.graphEntity->value().id, QStringLiteral("B"));
    EXPECT_TRUE(entities.graphEntityLoading.get());
}

// The reply names the entity differently from what was asked. The shown id changes, but the chain
// goes on with the name it was opened with, so the mentions are searched for "alice".
TEST_F(KnowledgeGraph, aRenamedReplyReplacesTheEntityAndTheLoadStillEnds) {
    entities.openGraphEntity(QStringLiteral("alice"));
    answer(QStringLiteral("context-graph-entity"), graphReply(R"({"id": "Alice Smith"})"));
    EXPECT_EQ(entities.graphEntity->value().id, QStringLiteral("Alice Smith"));
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("context-memories-search"))).arguments.at(2),
              QStringLiteral("alice"));
    // The remaining answers must still be accepted although the shown id no longer equals the
    // requested name. If they were taken for another entity's, the loading flags would never fall.
    answer(QStringLiteral("context-memories-search"), graphReply(R"({"hits": [{"id": "m1"}]})"));
    answer(QStringLiteral("context-graph-passages"), graphReply(R"({"items": [{"chunk_id": "c1"}]})"));
    EXPECT_EQ(entities.graphMentions->size(), 1);
    EXPECT_EQ(entities.graphPassages->size(), 1);
    EXPECT_FALSE(entities.graphEntityLoading.get());
    EXPECT_FALSE(entities.graphMentionsLoading.get());
}

// The chain stops at the first refusal: the single call shows that neither mentions nor passages
// were requested.
TEST_F(KnowledgeGraph, aFailedEntityShowsItsErrorAndSkipsTheRest) {
    entities.openGraphEntity(QStringLiteral("Zed"));
    answer(QStringLiteral("context-graph-entity"),
           refusal(QStringLiteral("No entity by that name in the knowledge graph.")));
    EXPECT_EQ(entities.graphEntityError.get(), QStringLiteral("No entity by that name in the knowledge graph."));
    EXPECT_FALSE(entities.graphEntityLoading.get());
    EXPECT_EQ(helper.callCount(), 1);
    // The error alone would keep the route open, so closing has to clear it along with the entity.
    entities.closeGraphEntity();
    EXPECT_FALSE(entities.graphRouteActive());
}

// Closes in the middle step, with the mentions still on their way. Their late answer must neither
// fill the list nor send the request for passages.
TEST_F(KnowledgeGraph, closingMidLoadShowsNothingLater) {
    entities.openGraphEntity(QStringLiteral("A"));
    answer(QStringLiteral("context-graph-entity"), graphReply(R"({"id": "A"})"));
    const qsizetype mentions = latestCall(QStringLiteral("context-memories-search"));
    entities.closeGraphEntity();
    helper.complete(mentions, graphReply(R"({"hits": [{"id": "m1"}]})"));
    processPendingEvents();
    EXPECT_FALSE(entities.graphRouteActive());
    EXPECT_TRUE(entities.graphMentions->isEmpty());
    EXPECT_EQ(callsOf(QStringLiteral("context-graph-passages")), 0);
}

// The heading gives the full number of relationships, 20, while the quoted block lists only the
// first twelve edges, P0 to P11.
TEST_F(KnowledgeGraph, copiesTwelveOfTwentyRelationships) {
    GraphEntity entity = GraphEntity::placeholder(QStringLiteral("Alice"), QStringLiteral("person"));
    entity.degree = 20;
    entity.description = QStringLiteral("An engineer");
    // The empty entry is skipped, and the other two are joined by a blank line. "An engineer" is
    // also the single description, yet it must appear only once in the copy.
    entity.descriptions = QStringList{QStringLiteral("An engineer"), QString(), QStringLiteral("Likes tea")};
    for (int i = 0; i < 20; ++i)
        entity.edges.append(
            {QStringLiteral("Alice"), QStringLiteral("P%1").arg(i), std::nullopt, QStringLiteral("knows")});
    entities.copyGraphEntity(entity);
    QString expected =
        QStringLiteral("Knowledge Alice (person \u00B7 20 relationships)\n\n\"\"\"\nAn engineer\n\nLikes tea");
    for (int i = 0; i < 12; ++i) expected += QStringLiteral("\n- Alice \u2014 P%1: knows").arg(i);
    expected += QStringLiteral("\n\"\"\"");
    ASSERT_EQ(desktop.clipboard.copies.size(), 1);
    EXPECT_EQ(desktop.clipboard.copies.first().toUtf8(), expected.toUtf8());
    EXPECT_EQ(core.copyNote.get(), GraphEntityState::copiedAsContext);
    // A bare placeholder has no type and no relationships to report: the parentheses stay but are
    // empty, and the quotes follow each other without a blank line between them.
    EXPECT_EQ(GraphEntityState::groundedContext(GraphEntity::placeholder(QStringLiteral("B"))),
              QStringLiteral("Knowledge B ()\n\n\"\"\"\n\"\"\""));
}

// The status from before the build already says "done" with sequence 4. Seeing that same 4 again
// means the old receipt is still in place, so the build goes on as running; only the 5 belongs to
// the new build and ends it.
TEST_F(KnowledgeGraph, buildIgnoresTheOldSequenceAndEndsOnANewerDone) {
    startBuildAfter(R"({"build": {"state": "done", "build_seq": 4}})");
    EXPECT_EQ(build.graphBuildState.get(), QStringLiteral("running"));
    EXPECT_EQ(build.graphBuildNote.get(), QStringLiteral("Index build started"));
    answerStatusPass(R"({"build": {"state": "done", "build_seq": 4}})");
    EXPECT_EQ(build.graphBuildState.get(), QStringLiteral("running"));
    answerStatusPass(R"({"build": {"state": "done", "build_seq": 5}})");
    EXPECT_EQ(build.graphBuildState.get(), QStringLiteral("done"));
    EXPECT_EQ(build.graphBuildNote.get(), GraphIndexBuildState::rebuiltNote);
    // Several polling intervals pass without another request. The three status calls are the one
    // before the build and the two passes.
    clock.advance(10);
    EXPECT_EQ(callsOf(QStringLiteral("context-graph-status")), 3);
}

// No sequence was known before the build, so 1 is accepted as its own. The failed receipt carries
// no error text, and the fixed note stands in for it.
TEST_F(KnowledgeGraph, aFailedReceiptWithoutErrorSaysTheBuildFailed) {
    startBuildAfter("{}");
    answerStatusPass(R"({"build": {"state": "running", "build_seq": 1}})");
    answerStatusPass(R"({"build": {"state": "failed", "build_seq": 1}})");
    EXPECT_EQ(build.graphBuildState.get(), QStringLiteral("failed"));
    EXPECT_EQ(build.graphBuildNote.get(), GraphIndexBuildState::failedNote);
}

TEST_F(KnowledgeGraph, threeHundredSecondsOfUptimeGiveUnknown) {
    startBuildAfter("{}");
    // Every pass reports a running build, so nothing but the time limit can end the loop. The last
    // of the 150 passes reaches it.
    for (int pass = 0; pass < 150; ++pass) answerStatusPass(R"({"build": {"state": "running"}})");
    // The outcome is unknown, not failed: the build was last seen running, and only the following
    // of it has ended.
    EXPECT_EQ(build.graphBuildState.get(), QStringLiteral("unknown"));
    EXPECT_EQ(build.graphBuildNote.get(), GraphIndexBuildState::timedOutNote);
    clock.advance(10);
    // One status call before the build and 150 passes make 151. The ten further seconds add none.
    EXPECT_EQ(callsOf(QStringLiteral("context-graph-status")), 151);
}

// Stopping takes effect within the call, before the cancelled request has ended. The acceptance
// that arrives late would otherwise set the state to "running" again.
TEST_F(KnowledgeGraph, stoppingDuringTheRequestLeavesUnknownAndTheAnswerChangesNothing) {
    build.buildGraphIndex();
    const qsizetype request = latestCall(QStringLiteral("context-graph-index-build"));
    build.stopGraphBuildPoll();
    EXPECT_EQ(build.graphBuildState.get(), QStringLiteral("unknown"));
    EXPECT_EQ(build.graphBuildNote.get(), GraphIndexBuildState::stoppedNote);
    EXPECT_TRUE(helper.isCancelled(request));
    helper.complete(request, graphReply("{}", QStringLiteral("Index build started")));
    processPendingEvents();
    EXPECT_EQ(build.graphBuildState.get(), QStringLiteral("unknown"));
}

TEST_F(KnowledgeGraph, stoppingDuringAStatusRefreshLeavesItsErrorAlone) {
    startBuildAfter("{}");
    // Makes the first pass fall due, so its status request is out and unanswered when the build is
    // stopped.
    clock.advance(GraphIndexBuildState::pollSeconds);
    build.stopGraphBuildPoll();
    // Lets the interrupted refresh finish. It must lower the loading flag without recording an
    // error, since being stopped is not a failed status.
    processPendingEvents();
    EXPECT_FALSE(graph.graphStatusError.get());
    EXPECT_FALSE(graph.graphStatusLoading.get());
    EXPECT_EQ(build.graphBuildState.get(), QStringLiteral("unknown"));
}

// Goes through three builds: one replaced by the next, one told that a build is already running,
// and one refused. The note takes the helper's own message in the last two.
TEST_F(KnowledgeGraph, aSecondBuildCancelsTheFirst) {
    build.buildGraphIndex();
    const qsizetype first = latestCall(QStringLiteral("context-graph-index-build"));
    build.buildGraphIndex();
    EXPECT_TRUE(helper.isCancelled(first));
    answer(QStringLiteral("context-graph-index-build"),
           graphReply(R"({"already_running": true})", QStringLiteral("An index build is already running")));
    // Gives the cancelled first build its chance to end, which must not overwrite the state set by
    // the second.
    processPendingEvents();
    EXPECT_EQ(build.graphBuildState.get(), QStringLiteral("already_running"));
    EXPECT_EQ(build.graphBuildNote.get(), QStringLiteral("An index build is already running"));

    build.buildGraphIndex();
    answer(QStringLiteral("context-graph-index-build"), refusal(QStringLiteral("Unauthorized")));
    EXPECT_EQ(build.graphBuildState.get(), QStringLiteral("failed"));
    EXPECT_EQ(build.graphBuildNote.get(), QStringLiteral("Unauthorized"));
    // The build has already ended, so there is nothing to stop. The state stays "failed" and does
    // not turn into "unknown".
    build.stopGraphBuildPoll();
    EXPECT_EQ(build.graphBuildState.get(), QStringLiteral("failed"));
}

// Here the search is still in its pause when the model goes, so it is not among the counted calls.
// Both a running request and a waiting timer have to end with the model.
TEST_F(KnowledgeGraph, aModelTornDownStopsItsLearningAndGraphRuns) {
    ControllerModel& app = model();
    app.learningFeed().openLearningEvent(LearningEvent{});
    app.graphEntity().openGraphEntity(QStringLiteral("Alice"));
    app.graphIndexBuild().buildGraphIndex();
    app.knowledgeGraph().graphQuery.set(QStringLiteral("alice"));
    app.knowledgeGraph().scheduleGraphSearch();
    const qsizetype calls = helper.callCount();
    destroyModel();
    for (qsizetype index = 0; index < calls; ++index) EXPECT_TRUE(helper.isCancelled(index)) << index;
    // Longer than the pause of 0.5 seconds: a timer that outlived the model would send its search
    // now and raise the count.
    clock.advance(1);
    EXPECT_EQ(helper.callCount(), calls);
}

}  // namespace
