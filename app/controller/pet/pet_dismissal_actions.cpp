// Idle sessions the user dropped from the pet's list, stored as id-to-update-stamp pairs.
#include "controller/pet/pet_state.h"

void PetState::loadPetDismissals() {
    QMap<QString, QString> stamps;
    const std::optional<QVariantMap> stored = services_.preferences.dictionaryValue(petDismissedKey);
    if (stored) {
        for (auto it = stored->constBegin(); it != stored->constEnd(); ++it) {
            // One damaged value refuses the whole record: a half-read list would show dropped rows.
            if (it.value().typeId() != QMetaType::QString) {
                stamps.clear();
                break;
            }
            stamps.insert(it.key(), it.value().toString());
        }
    }
    petDismissals.set(PetDismissals(stamps));
}

void PetState::savePetDismissals() {
    QVariantMap stamps;
    for (auto it = petDismissals->stamps().constBegin(); it != petDismissals->stamps().constEnd(); ++it)
        stamps.insert(it.key(), it.value());
    services_.preferences.setDictionary(petDismissedKey, stamps);
}

bool PetState::canDismissPetSession(const ClaudeSession& session) const {
    return PetDismissals::isDismissable(session, services_.clock.now());
}

void PetState::dismissPetSession(const ClaudeSession& session) {
    if (!canDismissPetSession(session)) return;
    PetDismissals dismissals = petDismissals.get();
    dismissals.dismiss(session);
    petDismissals.set(dismissals);
    savePetDismissals();
    applyPetSessions(petSessionsRaw_);
}

void PetState::restorePetDismissals() {
    if (petDismissals->isEmpty()) return;
    petDismissals.set(PetDismissals());
    savePetDismissals();
    applyPetSessions(petSessionsRaw_);
}
