// Loading the archive's days, chats and messages, the keyword search and search by meaning, each
// reply applied only where it still belongs.
#include "controller/messages/archive_state.h"

#include "models/search/search_mark.h"

namespace {

// Turns what the user does in the archive into helper commands and publishes the replies through
// Published members, which views follow by signal. A load captures a counter value in its
// callback, and the callback compares it with the current one before it applies anything; search
// by meaning compares the search text instead. Keyword search, open day and open chat each own one
// call slot, so a new request cancels its predecessor, while day lists and searches by meaning may
// overlap in a shared list. The error path of a callback publishes empty results with a notice,
// and the success path hands over to an apply method.
HelperRequest archiveRequest(QStringList arguments, std::optional<double> timeout = std::nullopt) {
    return HelperRequest(std::move(arguments), timeout);
}

QString archiveReplyState(const HelperResponse& response) {
    return response.details.value(QStringLiteral("state")).stringValue().value_or(QString());
}

}  // namespace

ArchiveState::ArchiveState(const ControllerServices& services, CoreState& core, QObject* parent)
    : ModelState(parent), services_(services), core_(core) {
    // The stored switch is read once here; from then on the published value is the one consulted,
    // and setSemanticSearchEnabled keeps the two in step.
    semanticSearchEnabled.set(services_.preferences.boolValue(semanticSearchKey));
}

ArchiveState::~ArchiveState() {
    searchCall_.cancel();
    dayCall_.cancel();
    chatCall_.cancel();
    // as_const keeps the loop on the list's const iterators, so the Qt container does not detach
    // into a copy just to be read.
    for (const HelperCall& call : std::as_const(otherCalls_)) call.cancel();
}

// Called before a new call is appended to otherCalls_, so the list holds calls under way plus
// those finished since the last append, instead of growing with each request.
void ArchiveState::forgetFinishedCalls() {
    otherCalls_.removeIf([](const HelperCall& call) { return call.isFinished(); });
}

QString ArchiveState::trimmedArchiveQuery() const {
    return archiveQuery->trimmed();
}

void ArchiveState::loadArchiveDays() {
    archiveLoading.set(true);
    // The number is this request's place in the order of asking. With requests 1 and 2 under way,
    // reply 2 sets daysShown_ to 2; reply 1 then fails the test 1 > 2 and changes no list. If
    // reply 1 comes first it is shown, and loading stays on because 1 is not yet 2.
    const quint64 request = ++daysRequested_;
    forgetFinishedCalls();
    otherCalls_.append(services_.helper.run(archiveRequest({QStringLiteral("archive-dates")}), this,
                                            [this, request](const HelperResult& result) {
                                                // An older list never replaces one asked for later.
                                                if (request > daysShown_ && !result.wasCancelled()) {
                                                    // Taken before success is checked, so a newer
                                                    // failure also outranks an older list that arrives
                                                    // after it.
                                                    daysShown_ = request;
                                                    if (result.succeeded()) {
                                                        applyDays(result.response());
                                                    } else {
                                                        archiveDays.set({});
                                                        archiveNotice.set(result.error().errorDescription());
                                                    }
                                                }
                                                // Loading ends once the newest request has answered.
                                                if (daysShown_ == daysRequested_) archiveLoading.set(false);
                                            }));
}

// A helper call can succeed and still report that the server lacks the archive routes. That case
// is told apart by the reply's state, and its message becomes the notice; any other state clears
// the notice left by an earlier load.
void ArchiveState::applyDays(const HelperResponse& response) {
    const bool absent = archiveReplyState(response) == QLatin1String("route_absent");
    archiveRouteAbsent.set(absent);
    archiveDays.set(ArchiveDay::list(response.details.value(QStringLiteral("days"))));
    archiveNotice.set(absent ? std::optional<QString>(response.message) : std::nullopt);
}

// Hits from the previous search stay on show until the reply arrives, with archiveHitsQuery still
// naming the text they answer. The trimmed text is captured by the callback, because archiveQuery
// may have been edited by the time the answer comes.
void ArchiveState::runArchiveSearch() {
    const QString query = trimmedArchiveQuery();
    if (!SearchMark::isSearchable(query)) {
        dropRunningSearch();
        archiveNotice.set(tooShortNotice);
        archiveHits.set({});
        archiveHitsQuery.set(QString());
        return;
    }
    archiveSearching.set(true);
    archiveNotice.set(std::nullopt);
    // Counted up before the old call is cancelled, so a callback of that call is already stale
    // whenever it runs and cannot touch the state of the new search.
    const quint64 generation = ++searchGeneration_;
    searchCall_.cancel();
    searchCall_ = services_.helper.run(
        archiveRequest({QStringLiteral("archive-search"), QStringLiteral("--q"), query}), this,
        [this, generation, query](const HelperResult& result) {
            // After a clear or a newer search this answer belongs to no text on show.
            if (generation != searchGeneration_ || result.wasCancelled()) return;
            if (result.succeeded()) {
                applySearch(result.response(), query);
            } else {
                archiveHits.set({});
                archiveHitsQuery.set(QString());
                archiveNotice.set(result.error().errorDescription());
                // The result line goes with the hits it counted, or it would stand beside an empty
                // list.
                archiveSearchMeta.set(std::nullopt);
            }
            // Lowered only after hits, query and notice are in place; archiveResultIsThin answers
            // false until then, so it does not judge a half-applied reply.
            archiveSearching.set(false);
        });
}

// Shares archiveRouteAbsent with applyDays, so whichever of the two replies was applied last
// decides it. An absent route counts as no result at all: archiveHitsQuery is emptied, which keeps
// it distinct from a search that ran and found nothing.
void ArchiveState::applySearch(const HelperResponse& response, const QString& query) {
    const bool absent = archiveReplyState(response) == QLatin1String("route_absent");
    archiveRouteAbsent.set(absent);
    if (absent) {
        archiveHits.set({});
        archiveHitsQuery.set(QString());
        archiveNotice.set(response.message);
        archiveSearchMeta.set(std::nullopt);
        return;
    }
    const JSONObject& details = response.details;
    archiveHits.set(ArchiveHit::list(details.value(QStringLiteral("hits"))));
    archiveHitsQuery.set(query);
    // Runs after archiveHits is set, since the count is read back from it. Fields missing from the
    // reply fall back to false or 0, so an incomplete answer still yields a result line.
    archiveSearchMeta.set(archive_texts::searchMeta(
        archiveHits->size(), details.value(QStringLiteral("truncated")).boolValue().value_or(false),
        details.value(QStringLiteral("scannedDays")).intValue().value_or(0),
        details.value(QStringLiteral("elapsedMs")).intValue().value_or(0)));
}

void ArchiveState::dropRunningSearch() {
    // Makes the callback's captured number stale even though no new search follows; cancelling
    // alone would leave a reply already on its way able to match.
    ++searchGeneration_;
    searchCall_.cancel();
    searchCall_ = HelperCall();
    // The dropped search can no longer end its own busy state.
    archiveSearching.set(false);
}

// Search by meaning has no counter to advance. Emptying archiveQuery is what drops its replies,
// because they were asked for a text of at least two characters and that no longer equals the
// empty one.
void ArchiveState::clearArchiveSearch() {
    dropRunningSearch();
    archiveQuery.set(QString());
    archiveHits.set({});
    archiveHitsQuery.set(QString());
    archiveSemanticHits.set({});
    archiveSemanticNotice.set(std::nullopt);
    archiveSearchMeta.set(std::nullopt);
    archiveNotice.set(std::nullopt);
}

void ArchiveState::loadArchiveChats(const QString& date) {
    archiveChats.set({});
    archiveChatsNotice.set(std::nullopt);
    archiveChatsLoading.set(true);
    const QString query = trimmedArchiveQuery();
    // The text is fixed at opening time, so typing on in the search field does not change what the
    // open day is said to be filtered by. applyChats reads this copy, not archiveQuery.
    archiveChatsQuery.set(query);
    archiveMatchingChats.set(0);
    QStringList arguments{QStringLiteral("archive-day"), QStringLiteral("--date"), date};
    // A text too short to search still opens the day, just without the filter argument.
    if (SearchMark::isSearchable(query)) arguments << QStringLiteral("--q") << query;
    const quint64 generation = ++dayGeneration_;
    dayCall_.cancel();
    dayCall_ = services_.helper.run(archiveRequest(arguments), this, [this, generation](const HelperResult& result) {
        // Only the day still open takes its chats.
        if (generation != dayGeneration_ || result.wasCancelled()) return;
        if (result.succeeded()) {
            applyChats(result.response());
        } else {
            archiveChats.set({});
            archiveChatsNotice.set(result.error().errorDescription());
        }
        archiveChatsLoading.set(false);
    });
}

void ArchiveState::applyChats(const HelperResponse& response) {
    archiveChats.set(ArchiveChat::list(response.details.value(QStringLiteral("chats"))));
    archiveMatchingChats.set(response.details.value(QStringLiteral("matchingChats")).intValue().value_or(0));
    // Needs archiveMatchingChats from the line above. With a filter text and 3 matching chats the
    // view starts on the matches; with 0 it starts on the whole day, which would otherwise look
    // empty.
    archiveOnlyMatches.set(!archiveChatsQuery->isEmpty() && archiveMatchingChats.get() > 0);
    if (archiveReplyState(response) == QLatin1String("absent")) archiveChatsNotice.set(response.message);
}

// The chat is addressed by its day and its index, sent as decimal text. Old messages are emptied
// before the request starts, so the previous chat is never shown under the new one while it loads.
void ArchiveState::loadArchiveMessages(const QString& date, qint64 index) {
    archiveMessages.set({});
    archiveMessagesNotice.set(std::nullopt);
    archiveMessagesLoading.set(true);
    const quint64 generation = ++chatGeneration_;
    chatCall_.cancel();
    chatCall_ = services_.helper.run(
        archiveRequest({QStringLiteral("archive-chat"), QStringLiteral("--date"), date, QStringLiteral("--index"),
                        QString::number(index)}),
        this, [this, generation](const HelperResult& result) {
            // Only the chat still open takes its messages.
            if (generation != chatGeneration_ || result.wasCancelled()) return;
            if (result.succeeded()) {
                applyMessages(result.response());
            } else {
                archiveMessages.set({});
                archiveMessagesNotice.set(result.error().errorDescription());
            }
            archiveMessagesLoading.set(false);
        });
}

void ArchiveState::applyMessages(const HelperResponse& response) {
    archiveMessages.set(ArchiveMessage::list(response.details.value(QStringLiteral("messages"))));
    // Success with state "absent" is not an error: the list is applied as it came and the reply's
    // own message explains it.
    if (archiveReplyState(response) == QLatin1String("absent")) archiveMessagesNotice.set(response.message);
}

// Leaves the messages of an open chat alone; closeArchiveChat has its own counter and call for
// those.
void ArchiveState::closeArchiveDay() {
    ++dayGeneration_;
    dayCall_.cancel();
    dayCall_ = HelperCall();
    archiveChats.set({});
    archiveChatsNotice.set(std::nullopt);
    // Has to be lowered here, because the cancelled call's callback returns before it reaches its
    // own reset.
    archiveChatsLoading.set(false);
}

void ArchiveState::closeArchiveChat() {
    ++chatGeneration_;
    chatCall_.cancel();
    chatCall_ = HelperCall();
    archiveMessages.set({});
    archiveMessagesNotice.set(std::nullopt);
    archiveMessagesLoading.set(false);
}

void ArchiveState::copyArchiveMessage(const ArchiveMessage& message) {
    services_.desktop.clipboard.setPlainText(message.clipboardText());
    core_.notice.set(copiedNotice);
}

// With "tea" typed, a finished search for "tea" with 0 or 1 hits is thin; 2 hits are not. Typing
// on to "team" makes it false at once, since archiveHitsQuery still says "tea". After a failed
// search that query is empty and matches no typed text.
bool ArchiveState::archiveResultIsThin() const {
    const QString query = trimmedArchiveQuery();
    return !query.isEmpty() && !archiveSearching.get() && archiveHitsQuery.get() == query && archiveHits->size() <= 1;
}

void ArchiveState::setSemanticSearchEnabled(bool enabled) {
    if (enabled == semanticSearchEnabled.get()) return;
    semanticSearchEnabled.set(enabled);
    services_.preferences.setBool(semanticSearchKey, enabled);
}

void ArchiveState::runArchiveSemantic() {
    const QString query = trimmedArchiveQuery();
    if (!SearchMark::isSearchable(query) || !semanticSearchEnabled.get()) return;
    // Paired with the end() in the callback, which stands outside the test for a matching text so
    // that cancelled and outdated runs are counted down too. An early return added between them
    // would leave the running flag up.
    semanticRuns_.begin();
    archiveSemanticNotice.set(std::nullopt);
    forgetFinishedCalls();
    otherCalls_.append(services_.helper.run(
        archiveRequest({QStringLiteral("archive-semantic"), QStringLiteral("--q"), query, QStringLiteral("--enabled")},
                       semanticTimeout),
        this, [this, query](const HelperResult& result) {
            // Days related to an earlier text would pass for an answer to the one now typed.
            if (query == trimmedArchiveQuery() && !result.wasCancelled()) {
                if (result.succeeded()) {
                    applySemantic(result.response());
                } else {
                    archiveSemanticHits.set({});
                    archiveSemanticNotice.set(result.error().errorDescription());
                }
            }
            semanticRuns_.end();
        }));
}

void ArchiveState::applySemantic(const HelperResponse& response) {
    archiveSemanticHits.set(ArchiveSemanticHit::list(response.details.value(QStringLiteral("hits"))));
    const std::optional<QString> state = response.details.value(QStringLiteral("state")).stringValue();
    // A reply without a state counts as ready. Ready with no hits gets the local notice and ready
    // with hits gets none; any other state shows the reply's message beside whatever hits it
    // listed.
    if (state.value_or(QStringLiteral("ready")) == QLatin1String("ready"))
        archiveSemanticNotice.set(archiveSemanticHits->isEmpty() ? std::optional<QString>(noRelatedDayNotice)
                                                                 : std::nullopt);
    else
        archiveSemanticNotice.set(response.message);
}
