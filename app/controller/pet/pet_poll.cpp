// The pet's session poll and how one list of sessions folds into what the pet shows: dropped
// sessions, finished entries, job runs, the completion animation and the focus.
#include <QPointer>
#include <utility>

#include "controller/pet/pet_state.h"
#include "controller/sessions/session_chat_state.h"
#include "controller/sessions/session_list_state.h"
#include "models/pet/pet_completion_detector.h"
#include "models/pet/scheduled_job_ledger.h"

void PetState::loadPetSessions(std::function<void()> ended) {
    const auto endNow = [&ended] {
        if (ended) ended();
    };
    if (!petEnabled.get()) {
        if (!petSessions->isEmpty()) petSessions.set({});
        return endNow();
    }
    if (petPollInFlight_) return endNow();
    petPollInFlight_ = true;
    // The cached Sessions list shows at once, before the helper's first answer.
    if (!lastAuthoritativeRaw_ && petSessions->isEmpty() && !list_.claudeSessions->isEmpty())
        applyPetSessions(ClaudeSession::petVisibleSessions(list_.claudeSessions.get()));
    if (list_.claudeSessionsLoading.get() && !petSessions->isEmpty()) {
        petPollInFlight_ = false;
        return endNow();
    }
    HelperRequest request({QStringLiteral("session-pet-live")}, petLiveHelperTimeout);
    // A poll started before the pet was switched off answers into nothing: applying it would
    // refill the list and restore the previous poll that the first poll after switching on must lack.
    pollCall_ = services_.helper.run(request, this,
                                     [this, generation = petPollGeneration_, ended = std::move(ended)](
                                         const HelperResult& result) {
                                         if (generation == petPollGeneration_) finishPoll(result);
                                         if (ended) ended();
                                     });
}

void PetState::finishPoll(const HelperResult& result) {
    petPollInFlight_ = false;
    if (!result.succeeded()) return;
    // A reply without a session array is a broken reply, not an empty list: taking it as empty
    // would turn every running session into a finished entry.
    const JSONValue* sessionsValue = nullptr;
    const auto found = result.response().details.constFind(QStringLiteral("sessions"));
    if (found != result.response().details.constEnd()) sessionsValue = &found.value();
    const JSONArray* elements = sessionsValue ? sessionsValue->arrayValue() : nullptr;
    if (!elements) return;
    QList<ClaudeSession> rows;
    QSet<QString> keepWarm;
    for (const JSONValue& element : *elements) {
        std::optional<ClaudeSession> row = ClaudeSession::decode(element);
        if (!row) continue;
        if (row->isKeepWarm()) keepWarm.insert(row->id);
        rows.append(*row);
    }
    applyPetSessions(ClaudeSession::petVisibleSessions(rows), true, keepWarm);
}

void PetState::applyPetSessions(const QList<ClaudeSession>& sessions, bool authoritative,
                                const QSet<QString>& suppressedIDs) {
    petSessionsRaw_ = sessions;
    // The card's queue follows the poll's count of waiting messages for its session.
    if (const std::optional<ClaudeSession>& target = chat_.petComposeTarget.get()) {
        for (const ClaudeSession& row : sessions) {
            if (row.id != target->id) continue;
            const QList<QueuedSessionTurn>& shown = chat_.petQueuedTurns.get();
            if (std::count_if(shown.begin(), shown.end(), [](const QueuedSessionTurn& turn) {
                    return turn.isWaiting();
                }) != row.queuedTurns)
                loadPetQueue();
            break;
        }
    }
    if (authoritative) {
        PetDismissals pruned = petDismissals.get();
        pruned.prune(sessions);
        if (!(pruned == petDismissals.get())) petDismissals.set(pruned);
        applyAuthoritativeChanges(sessions, suppressedIDs);
        lastAuthoritativeRaw_ = sessions;
    }
    petSessions.set(petDismissals->filter(sessions));
    if (petSessions->isEmpty() && petDismissals->isEmpty() && petExpanded.get()) petExpanded.set(false);
    if (const std::optional<QString>& focus = petFocusID.get()) {
        const auto matches = [&](const auto& entry) { return entry.id == *focus; };
        const bool shown = std::any_of(petSessions->begin(), petSessions->end(), matches);
        const bool finished = std::any_of(petCompletions->begin(), petCompletions->end(), matches);
        if (!shown && !finished) petFocusID.set(std::nullopt);
    }
}

void PetState::applyAuthoritativeChanges(const QList<ClaudeSession>& sessions, const QSet<QString>& suppressedIDs) {
    if (!lastAuthoritativeRaw_) {
        reconcilePersistedChips(sessions);
        return;
    }
    const QList<ClaudeSession>& previous = *lastAuthoritativeRaw_;
    QSet<QString> hidden = suppressedIDs;
    for (const QList<ClaudeSession>* rows : {&previous, &sessions})
        for (const ClaudeSession& row : *rows)
            if (petDismissals->hides(row)) hidden.insert(row.id);

    const QList<PetCompletion> fresh =
        PetCompletionDetector::diff(previous, sessions, hidden, services_.clock.now());
    mergeCompletions(fresh, previous, sessions);
    const QList<ScheduledJobRun> runs =
        ScheduledJobLedger::record(scheduledJobRuns.get(), previous, sessions, services_.clock.now());
    if (runs != scheduledJobRuns.get()) {
        scheduledJobRuns.set(runs);
        saveScheduledJobRuns();
    }
    const bool anyRunning = std::any_of(sessions.begin(), sessions.end(),
                                        [](const ClaudeSession& row) { return row.isPetWorking(); });
    const bool anyWaiting = std::any_of(sessions.begin(), sessions.end(), ClaudeSession::needsAPerson);
    if (!fresh.isEmpty() && !anyRunning && !anyWaiting) beginPetCompletion();
    else if (anyRunning) stopPetCompletion();
}

void PetState::setPetEnabled(bool on) {
    petEnabled.set(on);
    services_.preferences.setBool(petEnabledKey, on);
    if (on) {
        requestPetJumpAccessibility();
        // The poll runs once the switch has returned, like the presenter's own passes.
        petPollKick_ = services_.timers.schedule(0, this, [this] { loadPetSessions(); });
        return;
    }
    ++petPollGeneration_;
    petPollInFlight_ = false;
    petSessions.set({});
    petExpanded.set(false);
    petCompletionsExpanded.set(false);
    petHoverTask_.cancel();
    petHoverRevealed.set(false);
    lastAuthoritativeRaw_.reset();
    petFocusID.set(std::nullopt);
    setPetNotice(std::nullopt);
    stopPetCompletion();
    cancelOpenPetsThumbs();
}
