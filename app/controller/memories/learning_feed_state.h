#pragma once
// The learning feed: the recent-learning list (90 days, 50 events a page, further pages by the
// reply's cursor), the to-review queue, the per-store coverage line and the one learning event
// open in the detail column, with its copy as grounded context. Every helper run here has 30 s.
//
// A reload of the recent list starts a new generation: a further page asked for under an older
// one is dropped when it answers, so no page of an old cursor lands on the fresh list.

#include <QList>
#include <QString>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/model_state.h"
#include "models/memories/graph_entity.h"
#include "models/memories/learning_coverage.h"
#include "models/memories/learning_event.h"

// Where the next page of the recent list starts; both strings are sent back unchanged.
struct LearningCursor {
    QString sinceTs;
    QString sinceEventID;

    friend bool operator==(const LearningCursor&, const LearningCursor&) = default;

    // Nothing unless the value is an object whose "since_ts" and "since_event_id" are non-empty strings.
    static std::optional<LearningCursor> decode(const JSONValue& value);
};

class LearningFeedState final : public ModelState {
public:
    static constexpr double helperTimeout = 30;
    static inline const QString emptyFeed = QStringLiteral(
        "Nothing learned in the last 90 days. Corrections, saved memories and task proposals land here as they "
        "happen.");
    static inline const QString emptyQueue = QStringLiteral("Nothing to review.");
    static inline const QString unreadableRecord =
        QStringLiteral("The server answered, but the record could not be read.");
    static inline const QString copiedAsContext = QStringLiteral("Copied as grounded context");
    static inline const QString copiedWithKnowledge = QStringLiteral("Copied with related knowledge");

    // `graphEntity` is the knowledge entity open at the time of a copy.
    LearningFeedState(const ControllerServices& services, CoreState& core,
                      const Published<std::optional<GraphEntity>>& graphEntity, QObject* parent = nullptr);
    ~LearningFeedState() override;

    Published<QList<LearningEvent>> learningEvents{*this, {}};
    Published<bool> learningLoading{*this, false};
    // A failure, or the empty-feed text after a load without events.
    Published<std::optional<QString>> learningError{*this, std::nullopt};
    // "50 of 120 in 90 days"; after a further page "53 in 90 days · more available".
    Published<QString> learningHeadline{*this, QString()};
    Published<QList<LearningCoverage>> learningCoverage{*this, {}};
    Published<std::optional<LearningCursor>> learningNextCursor{*this, std::nullopt};
    Published<bool> learningLoadingMore{*this, false};
    Published<QList<LearningEvent>> toReviewEvents{*this, {}};
    Published<bool> toReviewLoading{*this, false};
    Published<std::optional<QString>> toReviewError{*this, std::nullopt};
    Published<QString> toReviewHeadline{*this, QString()};
    // The open event: the list row's copy at once, then the fetched record.
    Published<std::optional<LearningEvent>> learningDetail{*this, std::nullopt};
    Published<bool> learningDetailLoading{*this, false};
    Published<std::optional<QString>> learningDetailError{*this, std::nullopt};

    // An event, its fetch or its failure is there to show.
    bool learningRouteActive() const;

    // Loads may overlap; each replaces the list when it ends.
    void loadLearningEvents();
    // Appends the next page; nothing without a cursor or while a page loads.
    void loadMoreLearningEvents();
    void loadToReviewEvents();
    // Shows the row at once and fetches its full record, replacing any open event.
    void openLearningEvent(const LearningEvent& event);
    void closeLearningDetail();
    // The event as a quoted block; with `includeGraph`, also the open knowledge entity's first
    // eight relationships.
    void copyLearningContext(const LearningEvent& event, bool includeGraph);

    // The clipboard text of copyLearningContext; `entity` is the related knowledge, if any.
    static QString groundedContext(const LearningEvent& event, const GraphEntity* entity);

private:
    HelperRequest learningRequest(QStringList arguments) const;
    void applyRecent(const JSONObject& details);
    void applyFurtherPage(const JSONObject& details);
    void applyToReview(const JSONObject& details);
    void fetchLearningDetail(const LearningEvent& event);
    void cancelDetailFetch();

    const ControllerServices& services_;
    CoreState& core_;
    const Published<std::optional<GraphEntity>>& graphEntity_;
    quint64 reloadGeneration_ = 0;
    quint64 detailGeneration_ = 0;
    QList<HelperCall> listCalls_;
    HelperCall pageCall_;
    HelperCall detailCall_;
};
