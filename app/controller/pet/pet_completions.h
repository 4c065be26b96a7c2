#pragma once
// The pet's finished entries and today's job runs: stored as JSON in the preferences, merged after
// each poll, the short completion animation, and the user's actions on entries. Main thread only.

#include <QList>
#include <QString>

#include "controller/core/controller_services.h"
#include "models/sessions/claude_session.h"
#include "models/pet/pet_completion.h"

class PetState;

class PetCompletions final {
public:
    PetCompletions(PetState& pet, const ControllerServices& services);
    ~PetCompletions();
    PetCompletions(const PetCompletions&) = delete;
    PetCompletions& operator=(const PetCompletions&) = delete;

    void loadPetCompletions();
    void savePetCompletions();
    void loadScheduledJobRuns();
    void saveScheduledJobRuns();
    void markPetCompletionSeen(const QString& id);
    void clearPetCompletion(const PetCompletion& completion);
    void clearAllPetCompletions();

    // What a poll brings: the entries it found finished, and the stored ones a first poll finds
    // running again.
    void mergeCompletions(const QList<PetCompletion>& fresh, const QList<ClaudeSession>& previous,
                          const QList<ClaudeSession>& current);
    void reconcilePersistedChips(const QList<ClaudeSession>& sessions);
    // The completion animation.
    void beginPetCompletion();
    void stopPetCompletion();

private:
    PetState& pet_;
    const ControllerServices& services_;
    TimerHandle petCompletionTask_;
};
