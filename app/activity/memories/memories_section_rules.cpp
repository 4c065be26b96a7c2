// The Memories section's choices.
#include "activity/memories/memories_section_rules.h"

#include <QFile>

// Decides which surface is shown and what a subview change involves, without touching any widget.
// memoriesSubviewChange edits the given state at once and returns the closes and loads for the
// caller to run.
std::optional<QUrl> memoriesBundleUrl() {
    const QString resource = QStringLiteral(":/memories/memories.html");
    // QFile takes the ":/" form of a resource path, while the address returned below names the
    // same resource with the qrc scheme.
    if (!QFile::exists(resource)) return std::nullopt;
    return QUrl(QStringLiteral("qrc:/memories/memories.html"));
}

MemoriesSurface memoriesSurface(const std::optional<QUrl>& pageUrl) {
    return pageUrl ? MemoriesSurface::page : MemoriesSurface::nativePane;
}

ActivityTransition memoriesSubviewChange(ActivityWindowState& state, MemoriesSubview subview) {
    if (state.memoriesSubview == subview) return {};
    state.memoriesSubview = subview;
    // All three selections go whichever subview was left, so none of them outlives the records
    // that the calls below close.
    state.selectedLearningID.reset();
    state.selectedGraphEntityID.reset();
    state.selectedContextID.reset();
    ActivityTransition change;
    change.calls << activityCall(ActivityOperation::closeContextDetail)
                 << activityCall(ActivityOperation::closeLearningDetail)
                 << activityCall(ActivityOperation::closeGraphEntity);
    change.loads = activityMemoriesSubviewLoad(subview);
    return change;
}

ActivityTransition memoriesSubviewLoad(const ActivityWindowState& state, std::optional<MemoriesSubview> subview) {
    ActivityTransition load;
    load.loads = activityMemoriesSubviewLoad(subview.value_or(state.memoriesSubview));
    return load;
}
