// Loading the session list: the cache, the quick answer and the background fresh walk.
#include "controller/sessions/session_list_state.h"

namespace {

constexpr double quickLimitSeconds = 8;
constexpr double freshLimitSeconds = 60;

HelperRequest listRequest(bool quick) {
    return HelperRequest(
        QStringList{QStringLiteral("claude-sessions"), quick ? QStringLiteral("--quick") : QStringLiteral("--fresh")},
        quick ? quickLimitSeconds : freshLimitSeconds);
}

void finish(const std::function<void()>& done) {
    if (done) done();
}

}  // namespace

SessionListState::SessionListState(const ControllerServices& services, SessionHooksState& hooks,
                                   SessionChatHooks& chat, QObject* parent)
    : ModelState(parent), services_(services), hooks_(hooks), chat_(chat) {}

QString SessionListState::cacheFilePath() const {
    return SessionListCache::filePath(services_.installation.homeFolder);
}

void SessionListState::loadClaudeSessions(bool force, std::function<void()> done) {
    hooks_.refreshSessionHooksStatus(force);
    hydrateClaudeSessionsFromCache();
    if (!force) {
        // Tested after hydration, so rows just read from the cache count as shown and spare the
        // caller the wait for a quick fetch.
        if (!claudeSessions->isEmpty()) {
            startBackgroundWalkIfDue();
            finish(done);
            return;
        }
        // A quick answer never sets freshStamp_, so the walk started afterwards is due unless the
        // cache or an earlier fresh reply left a recent stamp.
        fetchClaudeSessions(true, [this, done = std::move(done)] {
            startBackgroundWalkIfDue();
            finish(done);
        });
        return;
    }
    auto forcedFetch = [this, done = std::move(done)] { fetchClaudeSessions(false, done); };
    // Waiting keeps the forced fetch from overlapping the background walk. The forced fetch itself
    // does not set walkInFlight_; the sequence numbers settle any overlap with it.
    if (walkInFlight_)
        walkWaiters_.push_back(std::move(forcedFetch));
    else
        forcedFetch();
}

void SessionListState::hydrateClaudeSessionsFromCache() {
    if (!claudeSessions->isEmpty()) return;
    std::optional<SessionListCache> cache = SessionListCache::load(cacheFilePath(), services_.clock.now());
    if (!cache) return;
    claudeSessionsEnabled.set(cache->enabled);
    claudeSessions.set(std::move(cache->sessions));
    sessionListDropped.set(cache->dropped);
    // The stamp is the time the cache was saved, not the time it was read, so a list cached 50
    // seconds ago is shown at once and still gets a background walk.
    freshStamp_ = cache->savedAt;
    claudeSessionsError.set(std::nullopt);
}

bool SessionListState::sessionListNeedsFreshWalk() const {
    if (!freshStamp_) return true;
    // Strictly greater: with the 45-second limit, an age of exactly 45,000 ms does not yet start a
    // walk.
    return freshStamp_->msecsTo(services_.clock.now()) > SessionListCache::staleAfterSeconds * 1000;
}

void SessionListState::startBackgroundWalkIfDue() {
    if (walkInFlight_ || !sessionListNeedsFreshWalk()) return;
    walkInFlight_ = true;
    fetchClaudeSessions(false, [this] {
        // The flag is cleared and the waiters are moved to a local list before any of them runs,
        // so a waiter that leads to another load can start or queue work without changing the list
        // being looped over. This happens after a failed walk as well, since fetchClaudeSessions
        // runs done on every outcome.
        walkInFlight_ = false;
        std::vector<std::function<void()>> waiters = std::move(walkWaiters_);
        walkWaiters_.clear();
        for (const auto& waiter : waiters) waiter();
    });
}

void SessionListState::fetchClaudeSessions(bool quick, std::function<void()> done) {
    claudeSessionsLoading.set(true);
    const quint64 sequence = nextSequence_++;
    calls_.add(services_.helper.run(listRequest(quick), this,
                                    [this, sequence, quick, done = std::move(done)](const HelperResult& result) {
                                        // A cancelled call changes neither the list nor the error,
                                        // but the loading flag is still cleared and done still
                                        // runs, so no caller is left waiting.
                                        if (!result.wasCancelled()) applyFetch(sequence, quick, result);
                                        claudeSessionsLoading.set(false);
                                        finish(done);
                                    }));
}

void SessionListState::applyFetch(quint64 sequence, bool quick, const HelperResult& result) {
    const bool older = sequence < listSetBy_;
    if (!result.succeeded()) {
        // A failure never advances listSetBy_, so an earlier request that succeeds later can still
        // set the list.
        if (older) return;
        if (claudeSessions->isEmpty()) claudeSessionsError.set(result.error().errorDescription());
        return;
    }
    const JSONObject& details = result.response().details;
    QList<ClaudeSession> rows;
    // Elements that do not decode are skipped one by one, and a missing array gives an empty list.
    if (const JSONArray* elements = details.value(QStringLiteral("sessions")).arrayValue())
        for (const JSONValue& element : *elements)
            if (std::optional<ClaudeSession> row = ClaudeSession::decode(element)) rows.append(std::move(*row));
    // A reply without the field counts as complete.
    const bool partial = details.value(QStringLiteral("partial")).boolValue().value_or(false);
    const bool completeFresh = !quick && !partial;
    // Say fresh fetch 1 and quick fetch 2 overlap and 2 answers first: listSetBy_ is 2 and
    // listSetByQuick_ is true. Reply 1 is older, yet it is applied if complete. Had it been
    // partial, or had a fresh reply set the list, it would be dropped here.
    if (older && !(completeFresh && listSetByQuick_)) return;

    // An empty partial reply says nothing about which sessions exist, so the shown rows, the stamp
    // and the sequence all stay as they were. Only the error is cleared below.
    if (!(rows.isEmpty() && partial)) {
        if (const auto enabled = details.value(QStringLiteral("enabled")).boolValue())
            claudeSessionsEnabled.set(*enabled);
        claudeSessions.set(std::move(rows));
        sessionListDropped.set(SessionListDropped::decode(details.value(QStringLiteral("dropped"))));
        if (completeFresh) freshStamp_ = services_.clock.now();
        if (!older) {
            // Left alone for an older reply: lowering it from 2 to 1 would let other outdated
            // replies pass as current.
            listSetBy_ = sequence;
            listSetByQuick_ = quick;
        } else {
            // An older complete fresh list replaced a newer quick one: the list is fresh now, and
            // that quick reply's elders stay dropped.
            listSetByQuick_ = false;
        }
        checkOpenSessionQueue();
    }
    claudeSessionsError.set(std::nullopt);
}

void SessionListState::checkOpenSessionQueue() {
    const std::optional<ClaudeSession>& open = openClaudeRow.get();
    if (!open) return;
    for (const ClaudeSession& row : claudeSessions.get()) {
        if (row.id != open->id) continue;
        // The queue is loaded again only when the counts differ, for example when the row reports
        // 2 waiting turns and the chat knows of 1. An open session that is absent from the new
        // list triggers nothing.
        if (row.queuedTurns != static_cast<qint64>(chat_.waitingQueuedTurns())) chat_.loadChatQueue();
        return;
    }
}
