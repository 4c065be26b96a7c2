// The learning and knowledge share of the Memories feature.
#include "activity/memories/learning/knowledge_learning_calls.h"

#include "activity/memories/learning/graph_entity_pane.h"
#include "activity/memories/learning/learning_detail_pane.h"
#include "controller/controller_model.h"

// Connects the learning feed and the knowledge graph to the window's navigation. The window's
// flags and facts are filled from the model, its calls are carried out on the model, and a content
// kind is turned into a pane. Nothing is stored here; the state stays in the model.
void fillLearningKnowledgeRouteFlags(ControllerModel& model, ActivityRouteFlags& flags) {
    flags.learningRouteActive = model.learningFeed().learningRouteActive();
    flags.graphRouteActive = model.graphEntity().graphRouteActive();
}

// Writes the title and id facts only when something is open and never clears them, so the caller
// must pass fresh facts.
void fillLearningKnowledgeDetailFacts(ControllerModel& model, ActivityDetailFacts& facts) {
    const LearningFeedState& feed = model.learningFeed();
    if (const std::optional<LearningEvent>& event = feed.learningDetail.get())
        facts.learningDetail = ActivityDetailFacts::Titled{event->id, event->title};
    facts.learningDetailLoading = feed.learningDetailLoading.get();
    const GraphEntityState& entity = model.graphEntity();
    if (const std::optional<GraphEntity>& open = entity.graphEntity.get()) facts.graphEntityID = open->id;
    facts.graphEntityLoading = entity.graphEntityLoading.get();
}

// A call that is not handled returns false without running `done`, so the caller still has to deal
// with both.
bool performLearningKnowledgeCall(ControllerModel& model, const ActivityCall& call, const std::function<void()>& done) {
    const auto finish = [&done] {
        if (done) done();
    };
    switch (call.operation) {
    case ActivityOperation::closeLearningDetail: model.learningFeed().closeLearningDetail(); break;
    case ActivityOperation::closeGraphEntity: model.graphEntity().closeGraphEntity(); break;
    // The window closed: nobody is left to watch the build.
    case ActivityOperation::stopGraphBuildPoll: model.graphIndexBuild().stopGraphBuildPoll(); break;
    case ActivityOperation::searchGraph:
        // The query is set first because the scheduling call takes no argument.
        model.knowledgeGraph().graphQuery.set(call.argument);
        model.knowledgeGraph().scheduleGraphSearch();
        break;
    case ActivityOperation::loadLearningEvents: model.learningFeed().loadLearningEvents(); break;
    case ActivityOperation::loadToReviewEvents: model.learningFeed().loadToReviewEvents(); break;
    case ActivityOperation::loadGraphStatus:
        // The status load reports its own end, so a step after it waits for the answer.
        model.knowledgeGraph().loadGraphStatus(done);
        // Returns past finish(), otherwise `done` would run a second time.
        return true;
    default: return false;
    }
    finish();
    return true;
}

// The pane is created without a parent, so the caller has to place or delete it.
QWidget* learningKnowledgeDetailPane(ActivityContentKind kind, ControllerModel& model, ActivityWindowHost& host) {
    if (kind == ActivityContentKind::learningDetail) return new LearningDetailPane(model, host);
    if (kind == ActivityContentKind::graphEntity) return new GraphEntityPane(model, host);
    return nullptr;
}
