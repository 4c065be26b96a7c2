// The two-stage session search: local hits at once, the helper's after a pause.
#include "controller/sessions/session_search_state.h"

#include <algorithm>

namespace {

constexpr double searchLimitSeconds = 12;
const QString helperHitLimit = QStringLiteral("20");

}  // namespace

SessionSearchState::SessionSearchState(const ControllerServices& services, SessionListState& list, QObject* parent)
    : ModelState(parent), services_(services), list_(list) {}

SessionSearchState::~SessionSearchState() {
    cancelPendingSearch();
}

// Stops both stages, the waiting pause and the running helper search, so that at most one of them
// is pending after a new query is scheduled.
void SessionSearchState::cancelPendingSearch() {
    pause_.cancel();
    search_.cancel();
    search_ = HelperCall();
}

// Uses the same trimmed threshold as scheduleSessionSearch, and the two must agree: "a " counts as
// one character and is not a search.
bool SessionSearchState::isSessionQueryActive() const {
    return userPerceivedLength(QStringView(sessionQuery.get()).trimmed()) >= 2;
}

// Sorts a copy on each call and leaves sessionSearchHits in score order, so a change of
// searchRecency needs no new search.
QList<SessionSearchHit> SessionSearchState::visibleSessionSearchHits() const {
    return search_recency::sorted<SessionSearchHit>(
        sessionSearchHits.get(), searchRecency.get(),
        [](const SessionSearchHit& hit) {
            std::optional<QDateTime> date = hit.session.updatedDate();
            return date ? date : hit.session.createdDate();
        },
        [](const SessionSearchHit& hit) { return hit.score; });
}

void SessionSearchState::scheduleSessionSearch() {
    cancelPendingSearch();
    const QString query = sessionQuery->trimmed();
    // Too short a query clears the results, the error and the semantic reason of the previous one,
    // since no later answer will replace them.
    if (userPerceivedLength(query) < 2) {
        sessionSearchHits.set({});
        sessionSearchError.set(std::nullopt);
        sessionSearching.set(false);
        sessionSemanticReason.set(std::nullopt);
        return;
    }
    sessionSearchHits.set(SessionSearchHit::keywordHits(query, list_.claudeSessions.get()));
    sessionSearchError.set(std::nullopt);
    const QUuid id = QUuid::createUuid();
    // The id marks the newest query. The timer and the helper's reply compare their captured id
    // with it, so a late one cannot act for an older query.
    sessionSearchID_ = id;
    pause_ = services_.timers.schedule(pauseSeconds, this, [this, query, id] {
        if (sessionSearchID_ == id) runSessionSearch(query, id);
    });
}

void SessionSearchState::runSessionSearch(const QString& query, const QUuid& id) {
    // Raised only when the keyword stage found nothing; otherwise the helper runs quietly behind
    // the hits already shown.
    sessionSearching.set(sessionSearchHits->isEmpty());
    HelperRequest request(QStringList{QStringLiteral("claude-sessions-search"), QStringLiteral("--query"), query,
                                    QStringLiteral("--limit"), helperHitLimit}, searchLimitSeconds);
    search_ = services_.helper.run(request, this, [this, id](const HelperResult& result) {
        const bool current = sessionSearchID_ == id;
        if (result.succeeded() && current) {
            const JSONObject& details = result.response().details;
            QList<SessionSearchHit> helperHits;
            if (const JSONArray* elements = details.value(QStringLiteral("hits")).arrayValue())
                for (const JSONValue& element : *elements)
                    if (std::optional<SessionSearchHit> hit = SessionSearchHit::decode(element))
                        helperHits.append(std::move(*hit));
            // Helper hits take the list's rows first, so the merge compares sessions as the list
            // names them. The keyword hits stay in, even those the helper did not return.
            sessionSearchHits.set(
                mergeSessionHits(sessionSearchHits.get(), withListedSessions(helperHits, list_.claudeSessions.get())));
            sessionSemanticAvailable.set(details.value(QStringLiteral("semanticAvailable")).boolValue().value_or(false));
            const QString reason = details.value(QStringLiteral("semanticReason")).stringValue().value_or(QString());
            sessionSemanticReason.set(reason.isEmpty() ? std::nullopt : std::optional<QString>(reason));
            sessionSearchError.set(std::nullopt);
        } else if (!result.succeeded() && !result.wasCancelled() && current && sessionSearchHits->isEmpty()) {
            sessionSearchError.set(result.error().errorDescription());
        }
        // An older reply must not clear the flag of a newer search.
        if (sessionSearchID_ == id) sessionSearching.set(false);
    });
}

QList<SessionSearchHit> SessionSearchState::mergeSessionHits(const QList<SessionSearchHit>& current,
                                                             const QList<SessionSearchHit>& helperHits) {
    QList<SessionSearchHit> kept;
    QList<ClaudeSession> keptSessions;
    // kept and keptSessions run in parallel: an index found in one is used in the other, so both
    // must change together. Suppose a session is held with a short id and score 5, and a hit with
    // its whole id and score 3 follows: the first hit stays, but takes the second's session row.
    auto take = [&](const SessionSearchHit& hit) {
        const std::optional<qsizetype> found = hit.session.indexIn(keptSessions);
        if (!found) {
            kept.append(hit);
            keptSessions.append(hit.session);
            return;
        }
        SessionSearchHit& same = kept[*found];
        // The row with the whole id stays: it is the one the list shows and opens.
        const ClaudeSession fuller =
            hit.session.sessionId.size() > same.session.sessionId.size() ? hit.session : same.session;
        // Replaces the whole hit, session included, which is why fuller is copied out beforehand
        // and put back afterwards.
        if (hit.score > same.score) same = hit;
        same.session = fuller;
        keptSessions[*found] = fuller;
    };
    for (const SessionSearchHit& hit : current) take(hit);
    for (const SessionSearchHit& hit : helperHits) take(hit);
    // Stable, so hits of equal score keep their order, the current ones before the helper's.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const SessionSearchHit& left, const SessionSearchHit& right) { return left.score > right.score; });
    return kept;
}

QList<SessionSearchHit> SessionSearchState::withListedSessions(QList<SessionSearchHit> hits,
                                                               const QList<ClaudeSession>& listed) {
    // Only the session row is swapped; the score stays, and a hit whose session is not listed
    // passes unchanged.
    for (SessionSearchHit& hit : hits)
        if (const std::optional<qsizetype> row = hit.session.indexIn(listed)) hit.session = listed.at(*row);
    return hits;
}
