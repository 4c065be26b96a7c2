// Loading the learning feed and the review queue, opening one event and copying it.
#include "controller/memories/learning_feed_state.h"

#include <QSet>

namespace {

// Typed qsizetype to match edges.size(), because std::min needs both arguments to have one type.
constexpr qsizetype learningCopiedEdgeLimit = 8;
const QString learningDays = QStringLiteral(" in 90 days");

// The first page and the further pages share these arguments, so a cursor is always sent with the
// same window and page size as the list it came from.
QStringList learningListArguments() {
    return {QStringLiteral("context-learning"), QStringLiteral("--limit"), QStringLiteral("50"),
            QStringLiteral("--days"), QStringLiteral("90")};
}

// The count, then " of " and the expected size only when fewer were shown than expected.
QString learningCountOf(qint64 count, std::optional<qint64> expected) {
    // A count of 200 with 200 expected gives "200", and so does a count of 200 with no expected
    // size; 200 with 240 expected gives "200 of 240".
    QString text = QString::number(count);
    if (expected && count < *expected) text += QStringLiteral(" of ") + QString::number(*expected);
    return text;
}

}  // namespace

std::optional<LearningCursor> LearningCursor::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const QString sinceTs = object->value(QStringLiteral("since_ts")).stringValue().value_or(QString());
    const QString sinceEventID = object->value(QStringLiteral("since_event_id")).stringValue().value_or(QString());
    // Missing and mistyped members have become empty strings above, so this one test covers them
    // too. Half a cursor is refused because the next request sends both parts.
    if (sinceTs.isEmpty() || sinceEventID.isEmpty()) return std::nullopt;
    return LearningCursor{sinceTs, sinceEventID};
}

LearningFeedState::LearningFeedState(const ControllerServices& services, CoreState& core,
                                     const Published<std::optional<GraphEntity>>& graphEntity, QObject* parent)
    : ModelState(parent), services_(services), core_(core), graphEntity_(graphEntity) {}

LearningFeedState::~LearningFeedState() {
    // The list holds the loads of both the recent feed and the review queue, so this loop ends
    // either kind.
    for (const HelperCall& call : std::as_const(listCalls_)) call.cancel();
    pageCall_.cancel();
    detailCall_.cancel();
}

bool LearningFeedState::learningRouteActive() const {
    // The optionals are tested for presence, not content: an error holding an empty string still
    // keeps the route active.
    return learningDetail.get() || learningDetailLoading.get() || learningDetailError.get();
}

HelperRequest LearningFeedState::learningRequest(QStringList arguments) const {
    return HelperRequest(std::move(arguments), helperTimeout);
}

void LearningFeedState::loadLearningEvents() {
    learningLoading.set(true);
    // The generation moves when the reload is asked for, not when it answers. A further page in
    // flight is therefore dropped even if the reload then fails and the old list stays.
    ++reloadGeneration_;
    listCalls_.removeIf([](const HelperCall& call) { return call.isFinished(); });
    listCalls_.append(services_.helper.run(learningRequest(learningListArguments()), this,
                                           [this](const HelperResult& result) {
                                               // A failure sets only the error; the events, cursor,
                                               // coverage and headline of the last good load
                                               // remain.
                                               if (result.succeeded())
                                                   applyRecent(result.response().details);
                                               else
                                                   learningError.set(result.error().errorDescription());
                                               learningLoading.set(false);
                                           }));
}

void LearningFeedState::applyRecent(const JSONObject& details) {
    QList<LearningEvent> events = LearningEvent::list(details.value(QStringLiteral("events")));
    // Taken before the list is moved into learningEvents, after which the local list can no longer
    // be relied on.
    const bool empty = events.isEmpty();
    // Without a "shown" number the decoded events are counted: 50 events and a total of 120 still
    // give "50 of 120 in 90 days".
    const qint64 shown = details.value(QStringLiteral("shown")).intValue().value_or(events.size());
    learningEvents.set(std::move(events));
    // A reply without a usable cursor clears the old one, which makes loadMoreLearningEvents do
    // nothing until a reload brings a new one.
    learningNextCursor.set(LearningCursor::decode(details.value(QStringLiteral("nextCursor"))));
    learningCoverage.set(LearningCoverage::list(details.value(QStringLiteral("coverage"))));
    learningHeadline.set(learningCountOf(shown, details.value(QStringLiteral("total")).intValue()) + learningDays);
    learningError.set(empty ? std::optional<QString>(emptyFeed) : std::nullopt);
}

void LearningFeedState::loadMoreLearningEvents() {
    const std::optional<LearningCursor>& cursor = learningNextCursor.get();
    // The loading flag doubles as the guard that lets only one further page run at a time, which
    // is why a single pageCall_ is enough.
    if (!cursor || learningLoadingMore.get()) return;
    learningLoadingMore.set(true);
    QStringList arguments = learningListArguments();
    arguments << QStringLiteral("--since-ts") << cursor->sinceTs << QStringLiteral("--since-event-id")
              << cursor->sinceEventID;
    // Captured without being raised: asking for a page does not outdate the list, only a reload
    // does.
    const quint64 generation = reloadGeneration_;
    pageCall_ = services_.helper.run(learningRequest(arguments), this, [this, generation](const HelperResult& result) {
        // A page of a list that has been reloaded since would follow the wrong cursor.
        if (generation == reloadGeneration_) {
            if (result.succeeded())
                applyFurtherPage(result.response().details);
            else
                learningError.set(result.error().errorDescription());
        }
        // Cleared for a dropped page too. Otherwise the guard at the start of this method would
        // block further pages for good.
        learningLoadingMore.set(false);
    });
}

void LearningFeedState::applyFurtherPage(const JSONObject& details) {
    QSet<QString> known;
    // The ids are collected before anything is appended and not extended afterwards: a list of A,
    // B and a page of B, C, C give A, B, C, C.
    for (const LearningEvent& event : learningEvents.get()) known.insert(event.id);
    QList<LearningEvent> events = learningEvents.get();
    const qsizetype before = events.size();
    // Repeats within the page stay: only events the list already holds are dropped.
    for (LearningEvent& event : LearningEvent::list(details.value(QStringLiteral("events"))))
        if (!known.contains(event.id)) events.append(std::move(event));
    // This and the count are taken before the move below, since both need the merged list.
    const bool keptNone = events.size() == before;
    const qsizetype count = events.size();
    learningEvents.set(std::move(events));
    // A page of repeats only would otherwise ask for the same page forever.
    learningNextCursor.set(keptNone ? std::nullopt
                                    : LearningCursor::decode(details.value(QStringLiteral("nextCursor"))));
    // The count covers the whole merged list, not just this page, and the reply's total is not
    // used.
    QString headline = QString::number(count) + learningDays;
    // Reads the cursor set just above, so a page that added nothing shows no "more available".
    if (learningNextCursor.get()) headline += QStringLiteral(" \u00B7 more available");
    learningHeadline.set(headline);
}

void LearningFeedState::loadToReviewEvents() {
    toReviewLoading.set(true);
    // One request of up to 200 events with no cursor: the queue is replaced as a whole and has no
    // further pages.
    const HelperRequest request = learningRequest({QStringLiteral("context-learning"), QStringLiteral("--to-review"),
                                                   QStringLiteral("--limit"), QStringLiteral("200")});
    listCalls_.removeIf([](const HelperCall& call) { return call.isFinished(); });
    listCalls_.append(services_.helper.run(request, this, [this](const HelperResult& result) {
        if (result.succeeded())
            applyToReview(result.response().details);
        else
            toReviewError.set(result.error().errorDescription());
        toReviewLoading.set(false);
    }));
}

void LearningFeedState::applyToReview(const JSONObject& details) {
    QList<LearningEvent> events = LearningEvent::list(details.value(QStringLiteral("events")));
    const qint64 count = events.size();
    toReviewEvents.set(std::move(events));
    // Coverage is shared with the recent feed. The queue only fills it while it is empty, whereas
    // applyRecent replaces it each time, so the queue never overwrites what the feed has loaded.
    if (learningCoverage->isEmpty())
        learningCoverage.set(LearningCoverage::list(details.value(QStringLiteral("coverage"))));
    // "reviewCount" comes first and "total" is only the fallback: 200 decoded events with a
    // reviewCount of 240 read "200 of 240 to review".
    std::optional<qint64> expected = details.value(QStringLiteral("reviewCount")).intValue();
    if (!expected) expected = details.value(QStringLiteral("total")).intValue();
    toReviewHeadline.set(learningCountOf(count, expected) + QStringLiteral(" to review"));
    // As in the recent feed, the error field also carries the text for an empty result, and a load
    // with events clears it.
    toReviewError.set(count == 0 ? std::optional<QString>(emptyQueue) : std::nullopt);
}

// Outdates the running fetch and drops its handle, but leaves the loading flag alone. The outdated
// callback will not clear that flag either, so each caller must settle it: opening sets it again
// through fetchLearningDetail, closing clears it.
void LearningFeedState::cancelDetailFetch() {
    ++detailGeneration_;
    detailCall_.cancel();
    detailCall_ = HelperCall();
}

void LearningFeedState::openLearningEvent(const LearningEvent& event) {
    cancelDetailFetch();
    learningDetail.set(event);
    learningDetailError.set(std::nullopt);
    // The note lives in the shared core state and speaks of an earlier copy, so it must not stay
    // beside a newly opened event.
    core_.copyNote.set(std::nullopt);
    fetchLearningDetail(event);
}

void LearningFeedState::fetchLearningDetail(const LearningEvent& event) {
    learningDetailLoading.set(true);
    // Relies on cancelDetailFetch having raised the generation just before; without that, a reply
    // for the previous event would pass the check and replace this one.
    const quint64 generation = detailGeneration_;
    detailCall_ = services_.helper.run(
        learningRequest({QStringLiteral("context-learning"), QStringLiteral("--id"), event.id}), this,
        [this, generation](const HelperResult& result) {
            // A newer open or a close owns the pane, its loading flag included.
            if (generation != detailGeneration_ || result.wasCancelled()) return;
            if (result.succeeded()) {
                // The reply's details object is itself the event record, so it is wrapped and
                // decoded whole. If that fails, the row's copy stays open beside the error.
                if (std::optional<LearningEvent> full = LearningEvent::decode(JSONValue(result.response().details)))
                    learningDetail.set(std::move(*full));
                else
                    learningDetailError.set(unreadableRecord);
            } else {
                learningDetailError.set(result.error().errorDescription());
            }
            learningDetailLoading.set(false);
        });
}

void LearningFeedState::closeLearningDetail() {
    cancelDetailFetch();
    // Needed because the cancelled fetch returns before its own reset; the route would otherwise
    // stay active with nothing open.
    learningDetailLoading.set(false);
    learningDetail.set(std::nullopt);
    learningDetailError.set(std::nullopt);
    core_.copyNote.set(std::nullopt);
}

// Builds a heading line, a blank line and a triple-quoted block with the title and details.
// Related knowledge follows after the closing quotes, so it stays apart from the event's own text.
QString LearningFeedState::groundedContext(const LearningEvent& event, const GraphEntity* entity) {
    const QString quotes = QStringLiteral("\"\"\"");
    QStringList lines{QStringLiteral("Learning ") + event.id + QStringLiteral(" (") + event.kindLabel() +
                          QStringLiteral(" \u00B7 ") + event.scope + QStringLiteral(" \u00B7 ") + event.ts + u')',
                      QString(), quotes, event.title};
    if (const std::optional<LearningEventDetail>& detail = event.detail) {
        // Absent and empty values add no line. A rule of "Use tabs" becomes "Rule: Use tabs",
        // while the content is passed with an empty label and appears bare.
        const auto labelled = [&lines](const char* label, const std::optional<QString>& value) {
            if (value && !value->isEmpty()) lines.append(QLatin1String(label) + *value);
        };
        labelled("Before: ", detail->before);
        labelled("After: ", detail->after);
        labelled("Rule: ", detail->rule);
        labelled("", detail->content);
        lines.append(detail->bodies);
    }
    lines.append(quotes);
    if (entity) {
        lines << QString()
              << QStringLiteral("Related knowledge: ") + entity->id + QStringLiteral(" (") + entity->type + u')';
        if (!entity->description.isEmpty()) lines.append(entity->description);
        // QList::first requires a count within the list's size, so the limit is capped: 3
        // relationships give 3 lines, 20 give 8.
        const qsizetype edges = std::min(entity->edges.size(), learningCopiedEdgeLimit);
        for (const GraphRelationship& edge : entity->edges.first(edges))
            lines.append(edge.contextLine());
    }
    return lines.join(u'\n');
}

void LearningFeedState::copyLearningContext(const LearningEvent& event, bool includeGraph) {
    const std::optional<GraphEntity>& open = graphEntity_.get();
    // Points into the published entity rather than copying it, so it is only good for this call
    // and must not be stored. It is null when no entity is open, even if the graph was asked for.
    const GraphEntity* entity = includeGraph && open ? &*open : nullptr;
    services_.desktop.clipboard.setPlainText(groundedContext(event, entity));
    // The note follows what was really copied: asking for the graph with no entity open gives the
    // plain text and the plain note.
    core_.copyNote.set(entity ? copiedWithKnowledge : copiedAsContext);
}
