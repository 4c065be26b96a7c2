// Loading the knowledge index's status and searching its entities.
#include "controller/memories/knowledge_graph_state.h"

#include "models/sessions/session_search_hit.h"

namespace {

const QString graphSearchLimit = QStringLiteral("30");

// Surrounding white space does not count: " a " has length 1 and is not searched, "ab" is.
bool hasSearchableGraphQuery(QStringView query) {
    return userPerceivedLength(query.trimmed()) >= 2;
}

}  // namespace

KnowledgeGraphState::KnowledgeGraphState(const ControllerServices& services, QObject* parent)
    : ModelState(parent), services_(services) {}

KnowledgeGraphState::~KnowledgeGraphState() {
    searchPause_.cancel();
    searchCall_.cancel();
    // Status loads may overlap, so each handle still held is cancelled; as_const keeps the loop
    // from detaching the shared list.
    for (const HelperCall& call : std::as_const(statusCalls_)) call.cancel();
}

bool KnowledgeGraphState::isGraphQueryActive() const {
    return hasSearchableGraphQuery(graphQuery.get());
}

HelperCall KnowledgeGraphState::loadGraphStatus(std::function<void()> finished) {
    graphStatusLoading.set(true);
    HelperRequest request(QStringList{QStringLiteral("context-graph-status")}, helperTimeout);
    // Finished handles are dropped before a new one is added, otherwise the list would grow with
    // each load.
    statusCalls_.removeIf([](const HelperCall& call) { return call.isFinished(); });
    HelperCall call = services_.helper.run(request, this, [this, finished](const HelperResult& result) {
        if (result.succeeded()) {
            graphStatus.set(GraphStatus::decode(result.response().details));
            graphStatusError.set(std::nullopt);
        } else if (!result.wasCancelled()) {
            graphStatusError.set(result.error().errorDescription());
        }
        graphStatusLoading.set(false);
        // Runs last, after the status and flag are published, so a caller such as the build
        // follower reads the outcome of this load.
        if (finished) finished();
    });
    // Kept here as well as returned, so the destructor can cancel the load even if the caller
    // ignores the handle.
    statusCalls_.append(call);
    return call;
}

void KnowledgeGraphState::scheduleGraphSearch() {
    searchPause_.cancel();
    searchCall_.cancel();
    const QString query = graphQuery->trimmed();
    const QUuid id = QUuid::createUuid();
    // The id changes before the length test, so shortening the query to one character also
    // invalidates an answer still on its way.
    graphSearchID_ = id;
    if (!hasSearchableGraphQuery(query)) {
        graphSearchHits.set({});
        graphSearchTotal.set(std::nullopt);
        graphSearchIndexState.set(std::nullopt);
        graphSearchError.set(std::nullopt);
        // The superseded run returns early without touching this flag, so it has to be cleared
        // here.
        graphSearching.set(false);
        return;
    }
    // The lambda holds the trimmed query as it was at scheduling. Until the new search answers,
    // the earlier hits stay published.
    searchPause_ = services_.timers.schedule(searchPauseSeconds, this, [this, query, id] {
        if (graphSearchID_ == id) runGraphSearch(query, id);
    });
}

void KnowledgeGraphState::runGraphSearch(const QString& query, const QUuid& id) {
    graphSearching.set(true);
    HelperRequest request(QStringList{QStringLiteral("context-graph-search"), QStringLiteral("--query"), query,
                                      QStringLiteral("--limit"), graphSearchLimit},
                          helperTimeout);
    searchCall_ = services_.helper.run(request, this, [this, id](const HelperResult& result) {
        // A newer search owns the results and the flag.
        if (graphSearchID_ != id || result.wasCancelled()) return;
        if (result.succeeded()) {
            const JSONObject& details = result.response().details;
            QList<GraphEntity> hits;
            // A reply without an items array gives an empty list, and entries that do not decode
            // are skipped, so the hits can be fewer than the published total.
            if (const JSONArray* items = details.value(QStringLiteral("items")).arrayValue())
                for (const JSONValue& item : *items)
                    if (std::optional<GraphEntity> hit = GraphEntity::decode(item)) hits.append(std::move(*hit));
            graphSearchHits.set(std::move(hits));
            graphSearchTotal.set(details.value(QStringLiteral("total")).intValue());
            graphSearchIndexState.set(details.value(QStringLiteral("indexState")).stringValue());
            graphSearchError.set(std::nullopt);
        } else {
            // The earlier hits, total and index state stay in place beside the error.
            graphSearchError.set(result.error().errorDescription());
        }
        graphSearching.set(false);
    });
}
