// Gallery scenes of the learning list, the learning detail, the knowledge pane and the entity.
#include "galleries/activity/learning_pages.h"

#include <QVBoxLayout>

#include "galleries/activity/gallery_window_host.h"
#include "activity/memories/learning/graph_entity_pane.h"
#include "activity/memories/learning/knowledge_pane_view.h"
#include "activity/memories/learning/learning_detail_pane.h"
#include "activity/memories/learning/learning_list_view.h"
#include "controller/controller_model.h"
#include "galleries/common/gallery_model.h"

namespace {

using LearningScene = std::function<QWidget*(ControllerModel&, ActivityWindowHost&)>;

// Every call adds a fresh model to `models` and builds the scene on it, so no two frames share
// state. The frame owns the scene but not the model, so `models` has to outlive every frame built
// from it.
QWidget* learningGalleryFrame(std::vector<std::unique_ptr<GalleryModel>>& models,
                              const LearningScene& scene, QSize size) {
    // `emplace_back` hands back the new `unique_ptr`, and the reference is taken to the model
    // behind it. A later growth of the vector moves the pointers, not the models, so the reference
    // stays good while further scenes are added.
    GalleryModel& gallery = *models.emplace_back(std::make_unique<GalleryModel>());
    auto* frame = new QWidget;
    frame->setFixedSize(size);
    // The host gets no parent here, so the connection below is what frees it. A QWidget deletes
    // its children in its own destructor, before `destroyed` is emitted, so the scene's view is
    // already gone when its host goes.
    auto* host = new GalleryWindowHost(gallery.model());
    // The host lives as long as the frame that shows its scene.
    QObject::connect(frame, &QObject::destroyed, [host] { delete host; });
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    // Adding the view to the layout makes it a child of the frame. With the margins at zero it
    // gets the frame's whole fixed size.
    column->addWidget(scene(gallery.model(), *host));
    return frame;
}

// Only packs the scene and its size into a closure; no model or widget exists until `build` is
// called. The name and title are kept as bare pointers, so pass string literals or other text that
// lives as long as the page.
LearningGalleryPage learningGalleryPage(const char* name, const char* title, LearningScene scene, QSize size = {760, 680}) {
    return {name, title, [scene, size](std::vector<std::unique_ptr<GalleryModel>>& models) {
                return learningGalleryFrame(models, scene, size);
            }};
}

// Fills the six fields that every sample event has and leaves the others at their defaults for the
// caller to add. Only the title is read as UTF-8; the other arguments must stay within Latin-1.
LearningEvent learningGalleryEvent(const char* id, const char* type, const char* title, const char* scope,
                                   const char* engine, const char* ts) {
    LearningEvent event;
    event.id = QString::fromLatin1(id);
    event.eventType = QString::fromLatin1(type);
    event.title = QString::fromUtf8(title);
    event.scope = QString::fromLatin1(scope);
    event.engine = QString::fromLatin1(engine);
    event.ts = QString::fromLatin1(ts);
    return event;
}

// The sample feed, newest first. The order is relied on elsewhere: the proposal scene takes entry
// 0, the correction scene entry 2, and the Recent scene's cursor repeats the last entry's time and
// id. Insert or reorder events only together with those three.
QList<LearningEvent> learningGalleryFeed() {
    LearningEvent proposal = learningGalleryEvent("evt_1a2b3c4d5e6f7081", "proposed",
                                                  "Draft the Friday status note from the week's merged work", "tasks",
                                                  "planner", "2026-12-18T09:42:10Z");
    proposal.targetKind = QStringLiteral("task-proposal");
    proposal.store = QStringLiteral("self_improvement_queue");
    LearningEvent saved = learningGalleryEvent("evt_0f1e2d3c4b5a6978", "saved",
                                               "Prefers short answers in the morning brief, with the calendar first",
                                               "writing", "memory", "2026-12-18T08:15:00Z");
    saved.store = QStringLiteral("bot_memory");
    LearningEvent correction = learningGalleryEvent("evt_aa00bb11cc22dd33", "captured",
                                                    "Use the team's spelling of Kubernetes namespaces", "global",
                                                    "corrections", "2026-12-17T17:03:44Z");
    correction.store = QStringLiteral("correction_journal");
    // Unlike the three events before it, this one and the next name no store, so the list also
    // shows rows where that field is left at its default.
    LearningEvent promotable = learningGalleryEvent("evt_9988776655443322", "promotable",
                                                    "Asks for the meeting's action items after every standup", "meetings",
                                                    "reflect", "2026-12-16T11:20:00Z");
    // The title carries real tags: a row that took it for rich text would draw a bold word instead
    // of the tags, and the picture would show it.
    LearningEvent checked = learningGalleryEvent("evt_1234567890abcdef", "checked", "<b>Markup</b> stays literal text",
                                                 "global", "eval", "2026-12-15T07:00:00Z");
    return {proposal, saved, correction, promotable, checked};
}

// The feed is filled by hand and the view is built last, over state that is already complete. The
// headline is plain text and isn't counted from the rows: it says 50 while the feed holds five
// events.
QWidget* learningGalleryRecent(ControllerModel& model, ActivityWindowHost& host) {
    LearningFeedState& feed = model.learningFeed();
    feed.learningEvents.set(learningGalleryFeed());
    feed.learningHeadline.set(QStringLiteral("50 of 126 in 90 days"));
    // The cursor repeats the timestamp and id of the feed's last event, the point after which a
    // next page would start. Change it along with that event.
    feed.learningNextCursor.set(LearningCursor{QStringLiteral("2026-12-15T07:00:00Z"), QStringLiteral("evt_1234567890abcdef")});
    // Coverage comes with a count only for the store that is `ok`. The two unknown ones hold
    // `nullopt`, which keeps "not known" apart from a count of zero.
    feed.learningCoverage.set({LearningCoverage{QStringLiteral("bot_memory"), QStringLiteral("ok"), 40},
                               LearningCoverage{QStringLiteral("eval_scores"), QStringLiteral("unknown"), std::nullopt},
                               LearningCoverage{QStringLiteral("reflect_log"), QStringLiteral("unknown"), std::nullopt}});
    return new LearningListView(model, host, LearningFilter::recent);
}

// An empty queue is told through the error field, with the `emptyQueue` constant as its value,
// rather than by an empty list alone. The events are left untouched here.
QWidget* learningGalleryToReviewEmpty(ControllerModel& model, ActivityWindowHost& host) {
    model.learningFeed().toReviewError.set(LearningFeedState::emptyQueue);
    model.learningFeed().learningCoverage.set(
        {LearningCoverage{QStringLiteral("review_ledger"), QStringLiteral("missing"), std::nullopt}});
    return new LearningListView(model, host, LearningFilter::toReview);
}

// Copies the feed's first event and adds the detail to the copy, so the list scene's data stays as
// it is. The finished event goes into the model before the pane is built on it.
QWidget* learningGalleryProposal(ControllerModel& model, ActivityWindowHost& host) {
    LearningEvent event = learningGalleryFeed()[0];
    LearningEventDetail detail;
    detail.entry = QStringLiteral("Every Friday at 15:00, draft a status note from the pull requests merged this week "
                                  "and leave it in Drafts for review.");
    detail.task = QStringLiteral("weekly-status");
    detail.layer = QStringLiteral("habits");
    detail.date = QStringLiteral("2026-12-19");
    // Set by hand, not worked out from a clock: the date above is one day after the event's own
    // timestamp, and the scene stays a future one whatever day the gallery runs.
    detail.future = true;
    detail.loggedTimes = 3;
    event.detail = detail;
    event.appliesTo = {QStringLiteral("planner"), QStringLiteral("mail drafts")};
    model.learningFeed().learningDetail.set(event);
    // The copy note belongs to the model's core state, not to the learning feed, so it has to be
    // set separately from the detail.
    model.core().copyNote.set(LearningFeedState::copiedAsContext);
    return new LearningDetailPane(model, host);
}

// Shows a loaded detail and a failure at the same time: the event and the error are separate
// values in the feed, and setting one doesn't clear the other here.
QWidget* learningGalleryCorrection(ControllerModel& model, ActivityWindowHost& host) {
    LearningEvent event = learningGalleryFeed()[2];
    LearningEventDetail detail;
    detail.before = QStringLiteral("kube namespaces");
    detail.after = QStringLiteral("Kubernetes namespaces");
    detail.rule = QStringLiteral("Spell Kubernetes in full in written answers.");
    detail.status = QStringLiteral("applied");
    detail.occurrences = 3;
    detail.threshold = 5;
    event.detail = detail;
    event.outcome = QStringLiteral("passed");
    event.outcomeName = QStringLiteral("spelling check");
    event.provenance = QStringLiteral("user correction in chat");
    event.priorEventID = QStringLiteral("evt_0000aaaa1111bbbb");
    // The second source has a null text where the others quote something, so the picture covers a
    // reference with nothing to show beside its kind and id.
    event.sourceRefs = {
        LearningSourceRef{QStringLiteral("chat"), QStringLiteral("turn-812"), QStringLiteral("It's Kubernetes, not kube.")},
        LearningSourceRef{QStringLiteral("chat"), QStringLiteral("turn-790"), QString()},
        LearningSourceRef{QStringLiteral("memory"), QStringLiteral("mem-31"), QStringLiteral("Team style guide, section 2")}};
    model.learningFeed().learningDetail.set(event);
    model.learningFeed().learningDetailError.set(QStringLiteral("Server stopped"));
    return new LearningDetailPane(model, host);
}

// The status both knowledge scenes start from. The two states are passed in, and the numbers and
// times are the same for both; a scene that needs other values changes its own copy afterwards.
GraphStatus learningGalleryStatus(const char* ownerState, const char* indexState) {
    GraphStatus status;
    status.entities = 1284;
    status.relationships = 3907;
    // The sources changed a week after the index was built, which fits the owner scene's `stale`.
    // Nothing compares the two times here, so keep them in step with the state passed in.
    status.sourceUpdatedAt = QStringLiteral("2026-12-18T08:02:11Z");
    status.indexBuiltAt = QStringLiteral("2026-12-11T22:40:00Z");
    status.indexState = QString::fromLatin1(indexState);
    status.ownerState = QString::fromLatin1(ownerState);
    status.ownerHost = QStringLiteral("studio-mac.local");
    // Derived from the state string so that the two can't disagree: "owner" gives true, while
    // "replica" or any other text gives false.
    status.isOwner = status.ownerState == QLatin1String("owner");
    status.queuePending = 12;
    status.queueFailed = 1;
    status.queueDeferred = 0;
    status.queueLiveTotal = 240;
    status.oldestPendingAt = QStringLiteral("2026-12-15T10:00:00Z");
    // Three days and ten minutes, 259,800 seconds. The age is a fixed number beside the timestamp,
    // so it doesn't grow with the date of the run.
    status.oldestPendingAgeSeconds = 3 * 86400 + 600;
    status.missingSources = 2;
    status.budgetUsed = 14;
    status.budgetCap = 200;
    status.lock = GraphLock{QStringLiteral("exclusive"), 4812, std::nullopt};
    status.processorState = QStringLiteral("active");
    return status;
}

// The pane reads from two places, the graph's status and the state of the index build, so a
// running build has to be set apart from the stale index it would replace.
QWidget* learningGalleryKnowledgeOwner(ControllerModel& model, ActivityWindowHost& host) {
    model.knowledgeGraph().graphStatus.set(learningGalleryStatus("owner", "stale"));
    model.graphIndexBuild().graphBuildState.set(QStringLiteral("running"));
    model.graphIndexBuild().graphBuildNote.set(QStringLiteral("Index build started"));
    return new KnowledgePaneView(model, host);
}

// Takes the shared status and overrides what differs: the index was built on a host other than the
// one named as owner, and the mismatch flag is set by hand to agree with that.
QWidget* learningGalleryKnowledgeReplica(ControllerModel& model, ActivityWindowHost& host) {
    GraphStatus status = learningGalleryStatus("replica", "missing");
    status.indexHostMismatch = true;
    status.indexBuiltOnHost = QStringLiteral("old-mini.local");
    // The reverse of the shared lock: the second field is empty and the last one holds a message,
    // so between them the two knowledge scenes cover both shapes.
    status.lock = GraphLock{QStringLiteral("odd"), std::nullopt, QStringLiteral("lock file unreadable")};
    model.knowledgeGraph().graphStatus.set(status);
    model.graphIndexBuild().graphBuildState.set(QStringLiteral("failed"));
    model.graphIndexBuild().graphBuildNote.set(QStringLiteral("The server refused this (index_locked)."));
    return new KnowledgePaneView(model, host);
}

// Starts from `GraphEntity::placeholder`, so fields not set here keep what that gives. A `nullopt`
// degree means the number isn't known, which is not the same as an entity with no relationships.
GraphEntity learningGalleryHit(const char* id, const char* type, std::optional<qint64> degree, const char* description) {
    GraphEntity entity = GraphEntity::placeholder(QString::fromUtf8(id), QString::fromLatin1(type));
    entity.degree = degree;
    entity.description = QString::fromUtf8(description);
    return entity;
}

QWidget* learningGalleryResults(ControllerModel& model, ActivityWindowHost& host) {
    KnowledgeGraphState& graph = model.knowledgeGraph();
    graph.graphQuery.set(QStringLiteral("acme"));
    // Written by hand to equal the number of hits below; adding or removing a hit means changing
    // it too.
    graph.graphSearchTotal.set(4);
    graph.graphSearchHits.set(
        {learningGalleryHit("Acme Robotics", "company", 42, "Hardware customer since 2024; renewal talks in January."),
         learningGalleryHit("Acme pilot", "project", 9, "The warehouse pilot with two arms and a shared camera rig."),
         learningGalleryHit("Dana Acme-Reyes", "person", 5, ""),
         learningGalleryHit("acme.dev", "", std::nullopt, "The customer's developer portal.")});
    return new KnowledgePaneView(model, host);
}

// Fills the three values the entity pane is shown with, each set on its own in `graphEntity()`:
// the entity itself, its mentions and its passages. All are in place before the pane is built.
QWidget* learningGalleryEntity(ControllerModel& model, ActivityWindowHost& host) {
    GraphEntity entity = learningGalleryHit("Acme Robotics", "company", 42, "");
    entity.createdAt = QStringLiteral("2025-02-03 10:15");
    entity.descriptions = {
        QStringLiteral("Hardware customer since 2024; buys the two-arm kit for warehouse picking and asks for quarterly "
                       "reviews with the operations team."),
        QStringLiteral("Renewal talks start in January; Dana leads on their side.")};
    const char* peers[] = {"Dana Acme-Reyes", "Acme pilot", "Warehouse 4", "Quarterly review", "Two-arm kit",
                           "Operations team", "Camera rig", "Renewal 2027", "Support queue", "Berlin office"};
    // The weight drops by 0.35 for each peer, so the relationships are listed strongest first: 3,
    // then 2.65, then 2.30.
    double weight = 3;
    for (const char* peer : peers) {
        entity.edges << GraphRelationship{entity.id, QString::fromUtf8(peer), weight,
                                          QStringLiteral("Mentioned together in meetings and mail")};
        weight -= 0.35;
        // Each peer is entered twice, as a weighted edge and as a neighbor without a degree,
        // because the entity keeps the two lists apart.
        entity.neighbors << GraphNeighbor{QString::fromUtf8(peer), QStringLiteral("topic"), std::nullopt};
    }
    // Matches the degree of 42 given above and is larger than the ten edges listed, so the entity
    // stands for one whose relationships are only partly loaded.
    entity.totalRelationships = 42;
    entity.sourceStatus = QStringLiteral("partial");
    // Nine of twelve sources resolved, which is what makes the `partial` status above hold; the
    // three values have to agree.
    entity.sourceCount = 12;
    entity.sourceResolved = 9;
    GraphEntityState& state = model.graphEntity();
    state.graphEntity.set(entity);
    ContextSearchHit first;
    first.record.id = QStringLiteral("mem-1");
    first.record.title = QStringLiteral("Acme wants the review moved to Thursdays");
    first.match = QStringLiteral("both");
    ContextSearchHit second;
    second.record.id = QStringLiteral("mem-2");
    second.record.title = QStringLiteral("Dana's notes from the pilot walkthrough");
    second.match = QStringLiteral("semantic");
    state.graphMentions.set({first, second});
    GraphPassage passage;
    passage.chunkID = QStringLiteral("c1");
    passage.excerpt = QStringLiteral("Acme asked whether the two-arm kit can share one camera rig across aisles; we agreed "
                                     "to test it in Warehouse 4 before the renewal.");
    passage.sourceTitle = QStringLiteral("Pilot review");
    passage.sourceDate = QStringLiteral("2026-11-20");
    passage.sourceStatus = QStringLiteral("partial");
    state.graphPassages.set({passage});
    return new GraphEntityPane(model, host);
}

}  // namespace

// The pages are saved in this order, each under its name, so a name must not be used twice. Sizes
// are given only where a scene differs from the default 760 by 680.
QList<LearningGalleryPage> galleryLearningPages() {
    return {
        learningGalleryPage("memories-recent-learning", "Recent learning · rows, Load more and the coverage line",
                            learningGalleryRecent),
        learningGalleryPage("memories-to-review-empty", "To review · nothing waiting", learningGalleryToReviewEmpty),
        learningGalleryPage("memories-learning-proposal", "Learning detail · a task proposal with its copy note",
                            learningGalleryProposal, {520, 820}),
        learningGalleryPage("memories-learning-correction", "Learning detail · a correction with evidence and a failure",
                            learningGalleryCorrection, {520, 980}),
        learningGalleryPage("memories-knowledge-owner", "Knowledge · idle, this Mac owns ingestion, a build running",
                            learningGalleryKnowledgeOwner, {760, 760}),
        learningGalleryPage("memories-knowledge-replica", "Knowledge · idle, a replica after a failed build",
                            learningGalleryKnowledgeReplica, {760, 760}),
        learningGalleryPage("memories-knowledge-results", "Knowledge · search results", learningGalleryResults),
        learningGalleryPage("memories-graph-entity", "Entity · relationships, chips, mentions and passages",
                            learningGalleryEntity, {620, 1100}),
    };
}
