// The pet's transient state, each with one timer that a newer request replaces: the hover reveal,
// the notice over the pet and the hint after a jump to a terminal.
#include "controller/pet/pet_notices.h"

#include "controller/pet/pet_state.h"

PetNotices::PetNotices(PetState& pet, const ControllerServices& services) : pet_(pet), services_(services) {}

PetNotices::~PetNotices() {
    petHoverTask_.cancel();
    petNoticeTask_.cancel();
    petTerminalHintTask_.cancel();
}

void PetNotices::setPetHover(bool hovering) {
    petHoverTask_.cancel();
    if (hovering == pet_.petHoverRevealed.get()) return;
    const double delay = hovering ? PetState::petHoverExpandDelay : PetState::petHoverCollapseDelay;
    petHoverTask_ = services_.timers.schedule(delay, &pet_, [this, hovering] { pet_.petHoverRevealed.set(hovering); });
}

void PetNotices::endPetHover() {
    petHoverTask_.cancel();
    pet_.petHoverRevealed.set(false);
}

void PetNotices::setPetNotice(std::optional<QString> notice) {
    pet_.petNotice.set(std::move(notice));
    petNoticeTask_.cancel();
    petNoticeTask_ = TimerHandle();
    if (!pet_.petNotice.get() || pet_.petNotice.get()->isEmpty()) return;
    const QString shown = *pet_.petNotice.get();
    petNoticeTask_ = services_.timers.schedule(PetState::petNoticeLifetime, &pet_, [this, shown] {
        // Only the notice this timer was started for: a newer one has its own full lifetime.
        if (pet_.petNotice.get() == shown) setPetNotice(std::nullopt);
    });
}

void PetNotices::postPetTerminalHint(const QString& hint) {
    pet_.petTerminalHint.set(hint);
    petTerminalHintTask_.cancel();
    petTerminalHintTask_ =
        services_.timers.schedule(PetState::petTerminalHintLifetime, &pet_, [this] { pet_.petTerminalHint.set(std::nullopt); });
}
