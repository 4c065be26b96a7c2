#pragma once
// The pet's transient lines and its hover, each with one timer that a newer request replaces: the
// hover reveal, the notice over the pet and the hint after a jump to a terminal. Main thread only.

#include <QString>
#include <optional>

#include "controller/core/controller_services.h"

class PetState;

class PetNotices final {
public:
    PetNotices(PetState& pet, const ControllerServices& services);
    ~PetNotices();
    PetNotices(const PetNotices&) = delete;
    PetNotices& operator=(const PetNotices&) = delete;

    // A pointer crossing the pet in under 0.12 s reveals nothing, and one back within 0.4 s keeps
    // the reveal without a flicker.
    void setPetHover(bool hovering);
    // The reveal withdrawn at once, as when the pet is switched off.
    void endPetHover();
    // Shows the notice for 12 seconds from this latest assignment; an empty one stays until replaced.
    void setPetNotice(std::optional<QString> notice);
    void postPetTerminalHint(const QString& hint);

private:
    PetState& pet_;
    const ControllerServices& services_;
    TimerHandle petHoverTask_;
    TimerHandle petNoticeTask_;
    TimerHandle petTerminalHintTask_;
};
