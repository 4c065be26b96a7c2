// The pet's jump to a Codex thread: the route's outcome reaches the user only as the pet notice.
#include "controller/pet/pet_state.h"
#include "jump/codex_thread_jump.h"

void PetState::revealCodexThread(const std::optional<QString>& deepLink, const std::optional<QString>& appProgram) {
    if (std::optional<QString> notice =
            codex_thread_jump::revealCodexThread(services_.desktop.opener, deepLink, appProgram))
        setPetNotice(std::move(notice));
}
