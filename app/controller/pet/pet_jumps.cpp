// The pet's jumps into the desktop: the click on a session, the helper's "session-reveal" and the
// dispatch to one route, which works with the model's desktop services and tells the user where
// the click was (over the pet, or in the Activity window); the Codex route, whose outcome reaches
// the user only as the pet notice; the application that shows a coding agent's process, brought
// forward in full; and the accessibility trust the jump needs.
#include "controller/pet/pet_jumps.h"

#include "controller/pet/pet_state.h"
#include "jump/codex_thread_jump.h"
#include "jump/host_app_resolution.h"
#include "jump/session_reveal_dispatch.h"

PetJumps::PetJumps(PetState& pet, const ControllerServices& services, CoreState& core)
    : pet_(pet), services_(services), core_(core) {}

void PetJumps::openSessionInPlatform(const ClaudeSession& session, JumpOrigin origin) {
    pet_.petFocusID.set(session.id);
    pet_.completions.markPetCompletionSeen(session.id);
    revealPetSession(session, origin);
}

std::function<void(std::optional<QString>)> PetJumps::jumpAnswer(JumpOrigin origin) {
    if (origin == JumpOrigin::pet) return [this](std::optional<QString> notice) { pet_.notices.setPetNotice(std::move(notice)); };
    // Clearing at the start of a jump must not take away an error the user has not read.
    return [this](std::optional<QString> notice) {
        if (notice) core_.error.set(*notice);
    };
}

void PetJumps::revealPetSession(const ClaudeSession& session, JumpOrigin origin) {
    HelperRequest request({QStringLiteral("session-reveal"), QStringLiteral("--provider"), session.provider,
                           QStringLiteral("--session"), session.sessionId},
                          sessionRevealTimeout);
    if (!session.workspace.isEmpty()) request.arguments << QStringLiteral("--workspace") << session.workspace;
    services_.helper.run(request, &pet_, [this, session, origin](const HelperResult& result) {
        if (!result.succeeded()) {
            const QString failure = result.error().errorDescription();
            core_.error.set(failure);
            jumpAnswer(origin)(failure);
            return;
        }
        jumpFromReveal(result.response(), session, origin);
    });
}

void PetJumps::jumpFromReveal(const HelperResponse& reply, const ClaudeSession& session, JumpOrigin origin) {
    session_reveal_dispatch::jumpFromReveal(jumpServices(origin), SessionRevealReply::read(reply.details), session,
                                            pet_.petSessions.get());
}

JumpServices PetJumps::jumpServices(JumpOrigin origin) {
    const DesktopServices& desktop = services_.desktop;
    return JumpServices{
        .apps = desktop.hostApps ? *desktop.hostApps : noHostApps(),
        .processes = desktop.processes ? *desktop.processes : noProcessTable(),
        .elements = desktop.elements,
        .keys = desktop.keySink,
        .keyboardFocus = desktop.keyboardFocus,
        .opener = desktop.opener,
        .log = desktop.log,
        .waits = JumpWaits(services_.timers, &pet_),
        .ensureAccessibilityTrust = [this, origin] { return ensureAccessibilityTrust(origin); },
        .accessibilityTrusted =
            [trust = desktop.accessibility] { return trust && trust->isTrusted(); },
        .setNotice = jumpAnswer(origin),
        .postTerminalHint = [this](const QString& hint) { pet_.notices.postPetTerminalHint(hint); },
        .setError = [this](const QString& text) { core_.error.set(text); },
    };
}

void PetJumps::refreshPetJumpTrust() {
    AccessibilityTrust* trust = services_.desktop.accessibility;
    pet_.petJumpTrusted.set(trust && trust->isTrusted());
}

void PetJumps::requestPetJumpAccessibility() {
    refreshPetJumpTrust();
    if (pet_.petJumpTrusted.get()) return;
    if (AccessibilityTrust* trust = services_.desktop.accessibility) trust->promptForTrust();
    refreshPetJumpTrust();
    if (!pet_.petJumpTrusted.get()) openAccessibilitySettings();
}

void PetJumps::openAccessibilitySettings() {
    if (AccessibilityTrust* trust = services_.desktop.accessibility) trust->openSettings();
}

bool PetJumps::ensureAccessibilityTrust(JumpOrigin origin) {
    AccessibilityTrust* trust = services_.desktop.accessibility;
    bool trusted = trust && trust->isTrusted();
    if (!trusted && trust) {
        // The prompt's own answer is never believed: the state is read again after it.
        trust->promptForTrust();
        trusted = trust->isTrusted();
    }
    pet_.petJumpTrusted.set(trusted);
    if (!trusted) {
        jumpAnswer(origin)(PetState::petJumpAccessibilityNotice);
        openAccessibilitySettings();
    }
    return trusted;
}

void PetJumps::revealCodexThread(const std::optional<QString>& deepLink, const std::optional<QString>& appProgram) {
    if (std::optional<QString> notice =
            codex_thread_jump::revealCodexThread(services_.desktop.opener, deepLink, appProgram))
        pet_.notices.setPetNotice(std::move(notice));
}

std::optional<HostApp> PetJumps::resolveHostApp(ProcessID pid) const {
    const DesktopServices& desktop = services_.desktop;
    if (!desktop.processes || !desktop.hostApps) return std::nullopt;
    return host_app_resolution::resolveHostApp(*desktop.processes, *desktop.hostApps, pid);
}

bool PetJumps::activateProcess(ProcessID pid) {
    const DesktopServices& desktop = services_.desktop;
    if (!desktop.processes || !desktop.hostApps) return false;
    return host_app_resolution::activateProcess(*desktop.processes, *desktop.hostApps, pid);
}
