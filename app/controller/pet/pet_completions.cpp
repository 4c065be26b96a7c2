// The pet's finished entries and today's job runs: stored as JSON in the preferences, merged after
// each poll, the short completion animation, and the user's actions on entries.
#include "controller/pet/pet_completions.h"

#include "controller/pet/pet_state.h"
#include "models/pet/pet_completion_detector.h"
#include "models/pet/scheduled_job_ledger.h"

namespace {

// An entry the helper once produced for a placeholder session, never a real one.
const QString petPlaceholderCompletionID = QStringLiteral("claude:a");

}  // namespace

PetCompletions::PetCompletions(PetState& pet, const ControllerServices& services) : pet_(pet), services_(services) {}

// The timer's context is the pet state, not this object, while its callback captures this object.
// Cancelling here keeps a pending end of the animation from running on a destroyed object.
PetCompletions::~PetCompletions() { petCompletionTask_.cancel(); }

// Missing or undecodable data gives an empty list. Decoded entries lose blank ids and the
// placeholder, then go through canonicalizing, the age limit and the cap, in that order, so
// entries already dropped take no place under the cap. The result is only published: the stored
// JSON keeps the dropped entries until the next save.
void PetCompletions::loadPetCompletions() {
    const QDateTime now = services_.clock.now();
    const std::optional<QByteArray> data = services_.preferences.dataValue(PetState::petCompletionsKey);
    const std::optional<QList<PetCompletion>> decoded = data ? PetCompletion::decodeList(*data) : std::nullopt;
    if (!decoded) {
        pet_.petCompletions.set({});
        return;
    }
    QList<PetCompletion> kept;
    for (const PetCompletion& completion : *decoded)
        if (!completion.id.isEmpty() && !completion.sessionId.isEmpty() && completion.id != petPlaceholderCompletionID)
            kept.append(completion);
    kept = PetCompletionDetector::canonicalized(kept);
    // An entry exactly at the age limit stays. A finish time ahead of the clock gives a negative
    // age, so it stays too.
    kept.removeIf([&](const PetCompletion& completion) {
        return completion.finishedAt.secsTo(now) > PetCompletionDetector::maxAge;
    });
    // Sorting happens only above the cap, to find the oldest entries to cut: two entries over the
    // cap lose the two oldest. A list within the cap keeps its canonical order.
    if (kept.size() > PetCompletionDetector::ringCap) {
        std::stable_sort(kept.begin(), kept.end(), [](const PetCompletion& a, const PetCompletion& b) {
            return a.finishedAt > b.finishedAt;
        });
        kept.resize(PetCompletionDetector::ringCap);
    }
    pet_.petCompletions.set(kept);
}

void PetCompletions::savePetCompletions() {
    services_.preferences.setData(PetState::petCompletionsKey, PetCompletion::encodeList(pet_.petCompletions.get()));
}

// Pruned against the current time on load, since runs stored on an earlier day may be read back
// after a restart.
void PetCompletions::loadScheduledJobRuns() {
    const std::optional<QByteArray> data = services_.preferences.dataValue(PetState::scheduledJobRunsKey);
    const std::optional<QList<ScheduledJobRun>> decoded = data ? ScheduledJobRun::decodeList(*data) : std::nullopt;
    pet_.scheduledJobRuns.set(decoded ? ScheduledJobLedger::prune(*decoded, services_.clock.now()) : QList<ScheduledJobRun>{});
}

void PetCompletions::saveScheduledJobRuns() {
    services_.preferences.setData(PetState::scheduledJobRunsKey, ScheduledJobRun::encodeList(pet_.scheduledJobRuns.get()));
}

void PetCompletions::mergeCompletions(const QList<PetCompletion>& fresh, const QList<ClaudeSession>& previous,
                                const QList<ClaudeSession>& current) {
    // Published before the save, because the save encodes the published list and not an argument.
    pet_.petCompletions.set(
        PetCompletionDetector::apply(pet_.petCompletions.get(), fresh, previous, current, services_.clock.now()));
    savePetCompletions();
    // An expanded list with nothing left in it is folded; the same rule follows each removal
    // below.
    if (pet_.petCompletions->isEmpty() && pet_.petCompletionsExpanded.get()) pet_.petCompletionsExpanded.set(false);
}

// Drops stored entries whose session is working or needs a person, matching the entry's id with
// the row's id. With entries A, B and C and only B live, A and C stay.
void PetCompletions::reconcilePersistedChips(const QList<ClaudeSession>& sessions) {
    QSet<QString> live;
    for (const ClaudeSession& row : sessions)
        if (row.isPetWorking() || ClaudeSession::needsAPerson(row)) live.insert(row.id);
    QList<PetCompletion> kept = pet_.petCompletions.get();
    const qsizetype before = kept.size();
    kept.removeIf([&](const PetCompletion& completion) { return live.contains(completion.id); });
    // Entries are only removed here, so an equal count means an unchanged list and no write.
    if (kept.size() != before) {
        pet_.petCompletions.set(kept);
        savePetCompletions();
    }
    if (kept.isEmpty() && pet_.petCompletionsExpanded.get()) pet_.petCompletionsExpanded.set(false);
}

void PetCompletions::beginPetCompletion() {
    pet_.petCompleting.set(true);
    // A second finish during the animation restarts its full length; the first timer would
    // otherwise end it early.
    petCompletionTask_.cancel();
    petCompletionTask_ = services_.timers.schedule(PetState::completionAnimationSeconds, &pet_, [this] {
        pet_.petCompleting.set(false);
    });
}

void PetCompletions::stopPetCompletion() {
    if (pet_.petCompleting.get()) pet_.petCompleting.set(false);
    petCompletionTask_.cancel();
    petCompletionTask_ = TimerHandle();
}

// Works on a copy and publishes the whole list once. An unknown or already seen id publishes and
// writes nothing.
void PetCompletions::markPetCompletionSeen(const QString& id) {
    QList<PetCompletion> completions = pet_.petCompletions.get();
    for (PetCompletion& completion : completions) {
        if (completion.id != id) continue;
        if (completion.seen) return;
        completion.seen = true;
        pet_.petCompletions.set(completions);
        savePetCompletions();
        return;
    }
}

void PetCompletions::clearPetCompletion(const PetCompletion& completion) {
    QList<PetCompletion> completions = pet_.petCompletions.get();
    // Only the id is compared, so a copy whose seen flag is out of date still removes its entry.
    if (completions.removeIf([&](const PetCompletion& entry) { return entry.id == completion.id; }) == 0) return;
    pet_.petCompletions.set(completions);
    savePetCompletions();
    if (completions.isEmpty()) pet_.petCompletionsExpanded.set(false);
}

void PetCompletions::clearAllPetCompletions() {
    if (pet_.petCompletions->isEmpty()) return;
    pet_.petCompletions.set({});
    savePetCompletions();
    pet_.petCompletionsExpanded.set(false);
}
