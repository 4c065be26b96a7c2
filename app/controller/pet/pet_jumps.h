#pragma once
// The pet's jumps into the desktop: the click on a session, the helper's "session-reveal" and the
// dispatch to one route, which works with the model's desktop services and tells the user where
// the click was (over the pet, or in the Activity window); the Codex route; the application that
// shows a coding agent's process; and the accessibility trust the jump needs. Main thread only.

#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "jump/jump_services.h"
#include "models/sessions/claude_session.h"

class PetState;

class PetJumps final {
public:
    PetJumps(PetState& pet, const ControllerServices& services, CoreState& core);
    PetJumps(const PetJumps&) = delete;
    PetJumps& operator=(const PetJumps&) = delete;

    // Where the user clicked a session to open it, which is where the jump's answer shows.
    enum class JumpOrigin {
        // The pet: the answer is the pet notice (a failure also the error text).
        pet,
        // The Activity window: the answer is the error text, which the window the user acted in
        // shows in its own alert; the pet says nothing.
        activityWindow,
    };
    static constexpr double sessionRevealTimeout = 8;

    // Asks for the trust the jump needs when it is missing, and opens the settings if it stays so.
    void requestPetJumpAccessibility();
    // Reads the permission again, as the application comes to the front.
    void refreshPetJumpTrust();
    // Before a jump works through another application's controls: true when trusted; otherwise
    // the jump's answer (where its click was) says how to grant it, the settings open and the
    // jump stops.
    bool ensureAccessibilityTrust(JumpOrigin origin = JumpOrigin::pet);
    void openAccessibilitySettings();
    // The application that shows a coding agent's process, and its full activation; none and false
    // where the desktop gives no way to read or raise applications.
    std::optional<HostApp> resolveHostApp(ProcessID pid) const;
    bool activateProcess(ProcessID pid);
    // The Codex route: the thread's deep link, else the Codex program with a notice over the pet.
    void revealCodexThread(const std::optional<QString>& deepLink, const std::optional<QString>& appProgram);
    // A click on a session: the pet's focus moves there and its completion is seen at once, then
    // the helper says where the session lives and one route brings that place forward. The
    // outcome shows only as the answer `origin` names, the terminal hint or the error text.
    void openSessionInPlatform(const ClaudeSession& session, JumpOrigin origin = JumpOrigin::pet);

private:
    void revealPetSession(const ClaudeSession& session, JumpOrigin origin);
    void jumpFromReveal(const HelperResponse& reply, const ClaudeSession& session, JumpOrigin origin);
    JumpServices jumpServices(JumpOrigin origin);
    // How a jump begun at `origin` tells its answer; none clears the pet's notice, or nothing.
    std::function<void(std::optional<QString>)> jumpAnswer(JumpOrigin origin);

    PetState& pet_;
    const ControllerServices& services_;
    CoreState& core_;
};
