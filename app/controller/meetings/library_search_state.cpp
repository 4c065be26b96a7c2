// The debounced library search and the order of its hits.
#include "controller/meetings/library_search_state.h"

#include "models/sessions/session_search_hit.h"

namespace {

const QString librarySearchHitLimit = QStringLiteral("20");

}  // namespace

LibrarySearchState::LibrarySearchState(const ControllerServices& services, const MeetingLibraryState& library,
                                       const Published<SearchRecency>& searchRecency, QObject* parent)
    : ModelState(parent), services_(services), library_(library), searchRecency_(searchRecency) {}

LibrarySearchState::~LibrarySearchState() { cancelPendingSearch(); }

// Stops both stages, the wait and the request, since a search may be in either one when the next
// keystroke comes.
void LibrarySearchState::cancelPendingSearch() {
    pause_.cancel();
    search_.cancel();
    search_ = HelperCall();
}

// Surrounding blanks do not count: " a " is one character and inactive, "ab" is active.
// scheduleLibrarySearch applies the same threshold.
bool LibrarySearchState::isLibraryQueryActive() const {
    return userPerceivedLength(QStringView(libraryQuery.get()).trimmed()) >= 2;
}

// Sorts on each call and leaves the stored hits in reply order, so a changed order needs no new
// search.
QList<LibrarySearchHit> LibrarySearchState::visibleLibrarySearchHits() const {
    return search_recency::sorted<LibrarySearchHit>(
        librarySearchHits.get(), searchRecency_.get(),
        [](const LibrarySearchHit& hit) { return hit.meeting.recencyDate(); },
        [](const LibrarySearchHit& hit) { return hit.score; });
}

void LibrarySearchState::scheduleLibrarySearch() {
    cancelPendingSearch();
    const QString query = libraryQuery->trimmed();
    if (userPerceivedLength(query) < 2) {
        librarySearchHits.set({});
        librarySearchError.set(std::nullopt);
        // A cancelled request returns before it clears this flag, so it is cleared here.
        librarySearching.set(false);
        return;
    }
    const QUuid id = QUuid::createUuid();
    // The timer and the reply both carry this id and do nothing once a later schedule has replaced
    // it. Typing "ab" and then "abc" within 350 ms sends only "abc".
    librarySearchID_ = id;
    pause_ = services_.timers.schedule(pauseSeconds, this, [this, query, id] {
        if (librarySearchID_ == id) runLibrarySearch(query, id);
    });
}

void LibrarySearchState::runLibrarySearch(const QString& query, const QUuid& id) {
    librarySearching.set(true);
    // The query travels only as the value of "--query": the helper never reads a value that
    // begins with "--" as an option, and refuses such a query in words shown as the error.
    HelperRequest request(QStringList{QStringLiteral("meetings-library-search"), QStringLiteral("--query"), query,
                                      QStringLiteral("--limit"), librarySearchHitLimit},
                          std::nullopt);
    // Read when the pause ends, not when the search was scheduled, so a filter changed during the
    // wait applies. "all" sends no domain option.
    const QString& domain = library_.libraryDomainFilter.get();
    if (domain != QLatin1String("all")) request.arguments << QStringLiteral("--domain") << domain;
    search_ = services_.helper.run(request, this, [this, id](const HelperResult& result) {
        if (result.wasCancelled() || librarySearchID_ != id) return;
        if (result.succeeded()) {
            const JSONObject& details = result.response().details;
            librarySearchHits.set(LibrarySearchHit::decodeList(details.value(QStringLiteral("hits"))));
            // A missing or non-boolean value counts as not available; a failed search leaves the
            // previous value.
            librarySemanticAvailable.set(
                details.value(QStringLiteral("semanticAvailable")).boolValue().value_or(false));
            librarySearchError.set(std::nullopt);
        } else {
            librarySearchHits.set({});
            librarySearchError.set(result.error().errorDescription());
        }
        librarySearching.set(false);
    });
}
