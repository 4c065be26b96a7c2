// The pet's transient state, each with one timer that a newer request replaces: the hover reveal,
// the notice over the pet and the hint after a jump to a terminal.
#include "controller/pet/pet_state.h"

void PetState::setPetHover(bool hovering) {
    petHoverTask_.cancel();
    if (hovering == petHoverRevealed.get()) return;
    const double delay = hovering ? petHoverExpandDelay : petHoverCollapseDelay;
    petHoverTask_ = services_.timers.schedule(delay, this, [this, hovering] { petHoverRevealed.set(hovering); });
}

void PetState::setPetNotice(std::optional<QString> notice) {
    petNotice.set(std::move(notice));
    petNoticeTask_.cancel();
    petNoticeTask_ = TimerHandle();
    if (!petNotice.get() || petNotice.get()->isEmpty()) return;
    const QString shown = *petNotice.get();
    petNoticeTask_ = services_.timers.schedule(petNoticeLifetime, this, [this, shown] {
        // Only the notice this timer was started for: a newer one has its own full lifetime.
        if (petNotice.get() == shown) setPetNotice(std::nullopt);
    });
}

void PetState::postPetTerminalHint(const QString& hint) {
    petTerminalHint.set(hint);
    petTerminalHintTask_.cancel();
    petTerminalHintTask_ =
        services_.timers.schedule(petTerminalHintLifetime, this, [this] { petTerminalHint.set(std::nullopt); });
}
