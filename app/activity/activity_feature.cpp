// The registered features, asked in order.
#include "activity/activity_feature.h"

// Holds one window's features in a vector and answers the window's questions by walking it. The
// fact gatherers pass one struct through every feature so that each can fill in its share, while
// the lookups stop at the first feature that answers. Registration order therefore decides which
// answer wins and whose write to a shared field comes last. The set owns its features, so a
// pointer from forSection is borrowed and must not outlive it.
ActivityFeature::~ActivityFeature() = default;

ActivityFeatures::ActivityFeatures(std::vector<std::unique_ptr<ActivityFeature>> features)
    : features_(std::move(features)) {}

ActivityFeatures ActivityFeatures::make(const QList<ActivityFeatureFactory>& factories, ControllerModel& model) {
    // A factory may return null, and its feature is then left out.
    ActivityFeatures made;
    for (const ActivityFeatureFactory& factory : factories)
        if (std::unique_ptr<ActivityFeature> feature = factory(model)) made.add(std::move(feature));
    return made;
}

void ActivityFeatures::add(std::unique_ptr<ActivityFeature> feature) { features_.push_back(std::move(feature)); }

ActivityFeature* ActivityFeatures::forSection(ActivitySection section) const {
    for (const auto& feature : features_)
        if (feature->section() == section) return feature.get();
    return nullptr;
}

ActivityRouteFlags ActivityFeatures::routeFlags(const ActivityWindowState& state) const {
    ActivityRouteFlags flags;
    for (const auto& feature : features_) feature->fillRouteFlags(state, flags);
    return flags;
}

ActivityDetailFacts ActivityFeatures::detailFacts(const ActivityWindowState& state) const {
    ActivityDetailFacts facts;
    for (const auto& feature : features_) feature->fillDetailFacts(state, facts);
    return facts;
}

ActivityHomeFacts ActivityFeatures::homeFacts(const ServerStatus& status) const {
    ActivityHomeFacts facts;
    // Set before the walk, so each feature finds the status already filled in.
    facts.status = status;
    for (const auto& feature : features_) feature->fillHomeFacts(facts);
    return facts;
}

bool ActivityFeatures::perform(const ActivityCall& call, const std::function<void()>& done) const {
    for (const auto& feature : features_)
        if (feature->perform(call, done)) return true;
    // A caller waiting on `done` must hear back even when no feature takes the call.
    if (done) done();
    return false;
}

// The walk tests whether there is an answer, not its value: a feature answering false ends it too.
std::optional<bool> ActivityFeatures::listIsEmpty(ActivityList list) const {
    for (const auto& feature : features_)
        if (const std::optional<bool> empty = feature->listIsEmpty(list)) return empty;
    return std::nullopt;
}

std::optional<QString> ActivityFeatures::petSession(const QString& sessionID) const {
    for (const auto& feature : features_)
        if (std::optional<QString> found = feature->petSession(sessionID)) return found;
    return std::nullopt;
}

std::optional<QString> ActivityFeatures::nextUnnamedReview(const QString& afterSessionID) const {
    for (const auto& feature : features_)
        if (std::optional<QString> next = feature->nextUnnamedReview(afterSessionID)) return next;
    return std::nullopt;
}

bool ActivityFeatures::heldNamingShowReview() const {
    for (const auto& feature : features_)
        if (feature->heldNamingShowReview()) return true;
    return false;
}

bool ActivityFeatures::heldVoiceBusy() const {
    for (const auto& feature : features_)
        if (feature->heldVoiceBusy()) return true;
    return false;
}
