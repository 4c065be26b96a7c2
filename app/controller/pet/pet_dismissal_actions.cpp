// Idle sessions the user dropped from the pet's list, stored as id-to-update-stamp pairs.
#include "controller/pet/pet_dismissal_actions.h"

#include "controller/pet/pet_state.h"

// Keeps the set of dismissed sessions in two places, the published value in the pet's state and
// the stored preferences, and moves changes between them. Dismissing and restoring follow one
// path: publish the new set, save it, then have the poll reapply its sessions so the visible list
// follows.
PetDismissalActions::PetDismissalActions(PetState& pet, const ControllerServices& services)
    : pet_(pet), services_(services) {}

void PetDismissalActions::loadPetDismissals() {
    QMap<QString, QString> stamps;
    const std::optional<QVariantMap> stored = services_.preferences.dictionaryValue(PetState::petDismissedKey);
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
    // Reached also when nothing was stored or the record was refused, so an empty set then
    // replaces whatever was published before.
    pet_.petDismissals.set(PetDismissals(stamps));
}

void PetDismissalActions::savePetDismissals() {
    QVariantMap stamps;
    for (auto it = pet_.petDismissals->stamps().constBegin(); it != pet_.petDismissals->stamps().constEnd(); ++it)
        stamps.insert(it.key(), it.value());
    services_.preferences.setDictionary(PetState::petDismissedKey, stamps);
}

bool PetDismissalActions::canDismissPetSession(const ClaudeSession& session) const {
    return PetDismissals::isDismissable(session, services_.clock.now());
}

void PetDismissalActions::dismissPetSession(const ClaudeSession& session) {
    if (!canDismissPetSession(session)) return;
    // The change is made on a copy and published before the save, because the save reads the
    // published set; saving first would store it without this session.
    PetDismissals dismissals = pet_.petDismissals.get();
    dismissals.dismiss(session);
    pet_.petDismissals.set(dismissals);
    savePetDismissals();
    pet_.poll.reapplyPetSessions();
}

void PetDismissalActions::restorePetDismissals() {
    if (pet_.petDismissals->isEmpty()) return;
    pet_.petDismissals.set(PetDismissals());
    savePetDismissals();
    pet_.poll.reapplyPetSessions();
}
