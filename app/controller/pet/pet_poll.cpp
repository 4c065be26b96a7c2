// The pet's session poll and how one list of sessions folds into what the pet shows: dropped
// sessions, finished entries, job runs, the completion animation and the focus.
#include <QPointer>
#include <utility>

#include "controller/pet/pet_poll.h"

#include "controller/pet/pet_state.h"
#include "controller/sessions/session_list_state.h"
#include "models/pet/pet_completion_detector.h"
#include "models/pet/scheduled_job_ledger.h"
#include "models/pet/pet_session_order.h"

// Asks the helper for the live sessions and folds each list into the pet's published state. A load
// starts at most one call at a time, its answer is decoded into rows, and the rows are applied.
// Only the helper's own lists count as authoritative: each is compared with the one before it to
// find finished sessions and job runs, while the cached list merely fills the display. Stopping
// raises a generation number, so the answer to an older call is dropped.
PetPoll::PetPoll(PetState& pet, const ControllerServices& services, SessionListState& list)
    : pet_(pet), services_(services), list_(list) {}

PetPoll::~PetPoll() { pollCall_.cancel(); }

// The callback, if given, runs once the attempt is over: at once when no call is started,
// otherwise after the answer, even a failed or outdated one.
void PetPoll::loadPetSessions(std::function<void()> ended) {
    const auto endNow = [&ended] {
        if (ended) ended();
    };
    if (!pet_.petEnabled.get()) {
        if (!pet_.petSessions->isEmpty()) pet_.petSessions.set({});
        return endNow();
    }
    if (petPollInFlight_) return endNow();
    petPollInFlight_ = true;
    // The cached Sessions list shows at once, before the helper's first answer.
    if (!lastAuthoritativeRaw_ && pet_.petSessions->isEmpty() && !list_.claudeSessions->isEmpty())
        applyPetSessions(pet_session_order::visibleSessions(list_.claudeSessions.get()));
    if (list_.claudeSessionsLoading.get() && !pet_.petSessions->isEmpty()) {
        // The flag was already raised above, so it has to drop here; left up, it would turn away
        // each later poll.
        petPollInFlight_ = false;
        return endNow();
    }
    HelperRequest request({QStringLiteral("session-pet-live")}, PetState::petLiveHelperTimeout);
    // A poll started before the pet was switched off answers into nothing: applying it would
    // refill the list and restore the previous poll that the first poll after switching on must lack.
    pollCall_ = services_.helper.run(request, &pet_,
                                     [this, generation = petPollGeneration_, ended = std::move(ended)](
                                         const HelperResult& result) {
                                         // An outdated answer must not even clear the in-flight
                                         // flag, which may by now belong to a newer poll.
                                         if (generation == petPollGeneration_) finishPoll(result);
                                         if (ended) ended();
                                     });
}

void PetPoll::finishPoll(const HelperResult& result) {
    // Cleared before the checks below, so a failed or broken reply leaves the last list in place
    // and the next poll can still start.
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
        // Keep-warm sessions stay in the rows; their ids only hide them from the completion
        // comparison.
        if (row->isKeepWarm()) keepWarm.insert(row->id);
        rows.append(*row);
    }
    applyPetSessions(pet_session_order::visibleSessions(rows), true, keepWarm);
}

void PetPoll::applyPetSessions(const QList<ClaudeSession>& sessions, bool authoritative,
                                const QSet<QString>& suppressedIDs) {
    petSessionsRaw_ = sessions;
    emit sessionsApplied(sessions);
    if (authoritative) {
        PetDismissals pruned = pet_.petDismissals.get();
        pruned.prune(sessions);
        if (!(pruned == pet_.petDismissals.get())) pet_.petDismissals.set(pruned);
        // Must run before the stored list is replaced on the next line, since it reads that list
        // as the previous one; the other way round, the new list would be compared with itself.
        applyAuthoritativeChanges(sessions, suppressedIDs);
        lastAuthoritativeRaw_ = sessions;
    }
    pet_.petSessions.set(pet_.petDismissals->filter(sessions));
    if (pet_.petSessions->isEmpty() && pet_.petDismissals->isEmpty() && pet_.petExpanded.get()) pet_.petExpanded.set(false);
    // The focus survives while its session is either listed or among the finished entries, and is
    // dropped once it is in neither.
    if (const std::optional<QString>& focus = pet_.petFocusID.get()) {
        const auto matches = [&](const auto& entry) { return entry.id == *focus; };
        const bool shown = std::any_of(pet_.petSessions->begin(), pet_.petSessions->end(), matches);
        const bool finished = std::any_of(pet_.petCompletions->begin(), pet_.petCompletions->end(), matches);
        if (!shown && !finished) pet_.petFocusID.set(std::nullopt);
    }
}

void PetPoll::applyAuthoritativeChanges(const QList<ClaudeSession>& sessions, const QSet<QString>& suppressedIDs) {
    // The first authoritative list, also after polling was stopped, has nothing to be compared
    // with, so no session counts as newly finished.
    if (!lastAuthoritativeRaw_) {
        pet_.completions.reconcilePersistedChips(sessions);
        return;
    }
    const QList<ClaudeSession>& previous = *lastAuthoritativeRaw_;
    QSet<QString> hidden = suppressedIDs;
    for (const QList<ClaudeSession>* rows : {&previous, &sessions})
        for (const ClaudeSession& row : *rows)
            if (pet_.petDismissals->hides(row)) hidden.insert(row.id);

    const QList<PetCompletion> fresh =
        PetCompletionDetector::diff(previous, sessions, hidden, services_.clock.now());
    pet_.completions.mergeCompletions(fresh, previous, sessions);
    const QList<ScheduledJobRun> runs =
        ScheduledJobLedger::record(pet_.scheduledJobRuns.get(), previous, sessions, services_.clock.now());
    if (runs != pet_.scheduledJobRuns.get()) {
        pet_.scheduledJobRuns.set(runs);
        pet_.completions.saveScheduledJobRuns();
    }
    const bool anyRunning = std::any_of(sessions.begin(), sessions.end(),
                                        [](const ClaudeSession& row) { return row.isPetWorking(); });
    const bool anyWaiting = std::any_of(sessions.begin(), sessions.end(), ClaudeSession::needsAPerson);
    // With two sessions running, the first to finish starts no animation because the other still
    // runs; when that one finishes too and nothing waits for a person, it starts. If a session
    // waits but none runs, an animation already under way is left alone.
    if (!fresh.isEmpty() && !anyRunning && !anyWaiting) pet_.completions.beginPetCompletion();
    else if (anyRunning) pet_.completions.stopPetCompletion();
}

// Does not cancel the running call; the new generation voids its answer, and the lowered flag lets
// a new poll start before that answer arrives.
void PetPoll::stopPolling() {
    ++petPollGeneration_;
    petPollInFlight_ = false;
    lastAuthoritativeRaw_.reset();
}
