// The pet's finished entries and today's job runs: stored as JSON in the preferences, merged after
// each poll, the short completion animation, and the user's actions on entries.
#include "controller/pet/pet_state.h"
#include "models/pet/pet_completion_detector.h"
#include "models/pet/scheduled_job_ledger.h"

namespace {

// An entry the helper once produced for a placeholder session, never a real one.
const QString petPlaceholderCompletionID = QStringLiteral("claude:a");

}  // namespace

void PetState::loadPetCompletions() {
    const QDateTime now = services_.clock.now();
    const std::optional<QByteArray> data = services_.preferences.dataValue(petCompletionsKey);
    const std::optional<QList<PetCompletion>> decoded = data ? PetCompletion::decodeList(*data) : std::nullopt;
    if (!decoded) {
        petCompletions.set({});
        return;
    }
    QList<PetCompletion> kept;
    for (const PetCompletion& completion : *decoded)
        if (!completion.id.isEmpty() && !completion.sessionId.isEmpty() && completion.id != petPlaceholderCompletionID)
            kept.append(completion);
    kept = PetCompletionDetector::canonicalized(kept);
    kept.removeIf([&](const PetCompletion& completion) {
        return completion.finishedAt.secsTo(now) > PetCompletionDetector::maxAge;
    });
    if (kept.size() > PetCompletionDetector::ringCap) {
        std::stable_sort(kept.begin(), kept.end(), [](const PetCompletion& a, const PetCompletion& b) {
            return a.finishedAt > b.finishedAt;
        });
        kept.resize(PetCompletionDetector::ringCap);
    }
    petCompletions.set(kept);
}

void PetState::savePetCompletions() {
    services_.preferences.setData(petCompletionsKey, PetCompletion::encodeList(petCompletions.get()));
}

void PetState::loadScheduledJobRuns() {
    const std::optional<QByteArray> data = services_.preferences.dataValue(scheduledJobRunsKey);
    const std::optional<QList<ScheduledJobRun>> decoded = data ? ScheduledJobRun::decodeList(*data) : std::nullopt;
    scheduledJobRuns.set(decoded ? ScheduledJobLedger::prune(*decoded, services_.clock.now()) : QList<ScheduledJobRun>{});
}

void PetState::saveScheduledJobRuns() {
    services_.preferences.setData(scheduledJobRunsKey, ScheduledJobRun::encodeList(scheduledJobRuns.get()));
}

void PetState::mergeCompletions(const QList<PetCompletion>& fresh, const QList<ClaudeSession>& previous,
                                const QList<ClaudeSession>& current) {
    petCompletions.set(
        PetCompletionDetector::apply(petCompletions.get(), fresh, previous, current, services_.clock.now()));
    savePetCompletions();
    if (petCompletions->isEmpty() && petCompletionsExpanded.get()) petCompletionsExpanded.set(false);
}

void PetState::reconcilePersistedChips(const QList<ClaudeSession>& sessions) {
    QSet<QString> live;
    for (const ClaudeSession& row : sessions)
        if (row.isPetWorking() || ClaudeSession::needsAPerson(row)) live.insert(row.id);
    QList<PetCompletion> kept = petCompletions.get();
    const qsizetype before = kept.size();
    kept.removeIf([&](const PetCompletion& completion) { return live.contains(completion.id); });
    if (kept.size() != before) {
        petCompletions.set(kept);
        savePetCompletions();
    }
    if (kept.isEmpty() && petCompletionsExpanded.get()) petCompletionsExpanded.set(false);
}

void PetState::beginPetCompletion() {
    petCompleting.set(true);
    petCompletionTask_.cancel();
    petCompletionTask_ = services_.timers.schedule(completionAnimationSeconds, this, [this] {
        petCompleting.set(false);
    });
}

void PetState::stopPetCompletion() {
    if (petCompleting.get()) petCompleting.set(false);
    petCompletionTask_.cancel();
    petCompletionTask_ = TimerHandle();
}

void PetState::markPetCompletionSeen(const QString& id) {
    QList<PetCompletion> completions = petCompletions.get();
    for (PetCompletion& completion : completions) {
        if (completion.id != id) continue;
        if (completion.seen) return;
        completion.seen = true;
        petCompletions.set(completions);
        savePetCompletions();
        return;
    }
}

void PetState::clearPetCompletion(const PetCompletion& completion) {
    QList<PetCompletion> completions = petCompletions.get();
    if (completions.removeIf([&](const PetCompletion& entry) { return entry.id == completion.id; }) == 0) return;
    petCompletions.set(completions);
    savePetCompletions();
    if (completions.isEmpty()) petCompletionsExpanded.set(false);
}

void PetState::clearAllPetCompletions() {
    if (petCompletions->isEmpty()) return;
    petCompletions.set({});
    savePetCompletions();
    petCompletionsExpanded.set(false);
}
