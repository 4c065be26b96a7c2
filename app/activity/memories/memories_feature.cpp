// The Memories and Threads sections' feature.
#include "activity/memories/memories_feature.h"

#include <QPointer>

#include "activity/activity_window_host.h"
#include "activity/memories/context/context_detail_pane.h"
#include "activity/memories/context/context_list_view.h"
#include "activity/memories/learning/knowledge_learning_calls.h"
#include "controller/controller_model.h"

// Connects the Memories or the Threads section to the activity window, with section_ choosing
// between the two wherever they differ. The factories make the feature for a given model, attach
// turns state changes into window updates, perform runs calls on the context records, and the list
// and detail methods build the widgets or report facts about them. What concerns learning and
// knowledge is passed on to their own helpers, for Memories only. The watcher is the context of
// the connections, so they end with the feature.
ContextSectionFeature::ContextSectionFeature(ControllerModel& model, ActivitySection section, MemoriesSurfaceParts parts)
    : model_(model), section_(section), parts_(std::move(parts)), watcher_(std::make_unique<QObject>()) {}

ContextSectionFeature::~ContextSectionFeature() = default;

ActivityFeatureFactory ContextSectionFeature::memories(MemoriesSurfaceParts parts) {
    // The parts are captured by copy and copied again into each feature, so the factory can be
    // called more than once.
    return [parts](ControllerModel& model) {
        return std::make_unique<ContextSectionFeature>(model, ActivitySection::memories, parts);
    };
}

ActivityFeatureFactory ContextSectionFeature::threads() {
    return [](ControllerModel& model) { return std::make_unique<ContextSectionFeature>(model, ActivitySection::threads); };
}

// The connections hold the host by reference, so it must live at least as long as the watcher. A
// second call would add a second set of connections.
void ContextSectionFeature::attach(ActivityWindowHost& host) {
    // Opening, fetching and closing a record move the route and the breadcrumb.
    const auto redraw = [&host] { host.windowStateChanged(); };
    QObject::connect(&model_.contextRecords(), &ModelState::changed, watcher_.get(), redraw);
    if (section_ != ActivitySection::memories) return;
    // So do a learning event's and an entity's, in the native pane's other subviews.
    QObject::connect(&model_.learningFeed(), &ModelState::changed, watcher_.get(), redraw);
    QObject::connect(&model_.graphEntity(), &ModelState::changed, watcher_.get(), redraw);
}

void ContextSectionFeature::fillRouteFlags(const ActivityWindowState&, ActivityRouteFlags& flags) const {
    flags.contextRouteActive = model_.contextRecords().contextRouteActive();
    if (section_ == ActivitySection::memories) fillLearningKnowledgeRouteFlags(model_, flags);
}

// Starts the load and calls `done` once the loading flag is down, whether the load succeeded or
// failed, since only the flag is looked at. An unset `done` just starts the load.
void ContextSectionFeature::loadRecords(const QString& kind, const std::function<void()>& done) {
    ContextRecordsState& state = model_.contextRecords();
    state.loadContextRecords(kind);
    if (!done) return;
    const Published<bool>& loading = contextIsThread(kind) ? state.threadRecordsLoading : state.memoryRecordsLoading;
    // If the flag is already down after the call, no later change is certain to come, so waiting
    // for one might never end.
    if (!loading.get()) {
        done();
        return;
    }
    // The load reports no end of its own: its flag falling is the end.
    auto* waiter = new QObject(watcher_.get());
    QObject::connect(&state, &ModelState::changed, waiter, [waiter, &loading, done] {
        if (loading.get() || waiter->property("ended").toBool()) return;
        // deleteLater takes effect only back in the event loop, so more changes can arrive before
        // that, even from within `done`. The mark is set before the call so that `done` runs just
        // once.
        waiter->setProperty("ended", true);
        waiter->deleteLater();
        done();
    });
}

bool ContextSectionFeature::perform(const ActivityCall& call, const std::function<void()>& done) {
    // This refers to the parameter and so serves only until perform returns. The loads take `done`
    // itself, of which loadRecords keeps a copy.
    const auto finish = [&done] {
        if (done) done();
    };
    ContextRecordsState& records = model_.contextRecords();
    switch (call.operation) {
    case ActivityOperation::openMemoryRecord: {
        // The call brings just an id and a title; the record's other fields keep their defaults.
        // `done` runs as soon as the open call returns, without watching a loading flag.
        ContextRecord record;
        record.id = call.argument;
        record.title = call.secondArgument;
        records.openContextRecord(record, ContextRecordsState::memoryKind);
        finish();
        return true;
    }
    case ActivityOperation::closeContextDetail:
        records.closeContextDetail();
        finish();
        return true;
    case ActivityOperation::loadMemoryRecords: loadRecords(ContextRecordsState::memoryKind, done); return true;
    case ActivityOperation::loadThreadRecords: loadRecords(ContextRecordsState::threadKind, done); return true;
    default: break;
    }
    // The native pane's other subviews load and close through their own states.
    return section_ == ActivitySection::memories && performLearningKnowledgeCall(model_, call, done);
}

// No value means that this feature gives no answer for the list, which differs from false, a list
// that has records.
std::optional<bool> ContextSectionFeature::listIsEmpty(ActivityList list) const {
    if (list == ActivityList::memoryRecords) return model_.contextRecords().memoryRecords.get().isEmpty();
    if (list == ActivityList::threadRecords) return model_.contextRecords().threadRecords.get().isEmpty();
    return std::nullopt;
}

void ContextSectionFeature::fillDetailFacts(const ActivityWindowState&, ActivityDetailFacts& facts) const {
    const ContextRecordsState& records = model_.contextRecords();
    // With no record open, contextDetail stays as the caller passed it, while the loading flag is
    // written either way.
    if (const std::optional<ContextRecord>& record = records.contextDetail.get())
        facts.contextDetail = ActivityDetailFacts::Titled{record->id, record->title};
    facts.contextDetailLoading = records.contextDetailLoading.get();
    if (section_ == ActivitySection::memories) fillLearningKnowledgeDetailFacts(model_, facts);
}

QWidget* ContextSectionFeature::detailPane(ActivityContentKind kind, ActivityWindowHost& host) {
    // The window's own bar offers Back.
    if (kind == ActivityContentKind::contextDetail) return new ContextDetailPane(model_, false);
    if (section_ == ActivitySection::memories) return learningKnowledgeDetailPane(kind, model_, host);
    return nullptr;
}

QWidget* ContextSectionFeature::listBody(ActivityWindowHost& host) {
    if (section_ == ActivitySection::threads) return new ContextListView(model_, host, ContextRecordsState::threadKind);
    // The page is used only if memoriesSurface chooses it, a web builder is set and that builder
    // returns a widget; otherwise the native pane is built. memoriesSurface may choose the page
    // only when there is an address, because it is dereferenced below.
    const std::optional<QUrl> page = parts_.page ? parts_.page() : std::nullopt;
    if (memoriesSurface(page) == MemoriesSurface::page && parts_.web)
        if (QWidget* web = parts_.web(model_, *page, [&host](ActivitySection section) { host.select(section); }))
            return web;
    return new MemoriesPane(model_, host);
}

bool ContextSectionFeature::listShowsFailure(const ActivityWindowState& state) const {
    const ContextRecordsState& records = model_.contextRecords();
    const LearningFeedState& learning = model_.learningFeed();
    // An empty list's sentence rides on the error too; it is the answer of a load that went fine.
    auto failed = [](const std::optional<QString>& error, const QString& emptyAnswer) {
        return error.has_value() && *error != emptyAnswer;
    };
    if (section_ == ActivitySection::threads) return failed(records.threadRecordsError.get(), ContextRecordsState::noThreads);
    switch (state.memoriesSubview) {
    case MemoriesSubview::allMemories: return failed(records.memoryRecordsError.get(), ContextRecordsState::noMemories);
    case MemoriesSubview::recentLearning: return failed(learning.learningError.get(), LearningFeedState::emptyFeed);
    case MemoriesSubview::toReview: return failed(learning.toReviewError.get(), LearningFeedState::emptyQueue);
    // The graph's error is compared with no empty answer, so whatever it holds counts as a
    // failure.
    case MemoriesSubview::knowledge: return model_.knowledgeGraph().graphStatusError->has_value();
    }
    return false;
}
