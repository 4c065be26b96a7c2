// The pet's jump to a session's own place: the click, the helper's "session-reveal" and the
// dispatch to one route, which works with the model's desktop services and tells the user where
// the click was: over the pet, or in the Activity window.
#include "controller/pet/pet_state.h"
#include "jump/session_reveal_dispatch.h"

void PetState::openSessionInPlatform(const ClaudeSession& session, JumpOrigin origin) {
    petFocusID.set(session.id);
    markPetCompletionSeen(session.id);
    revealPetSession(session, origin);
}

std::function<void(std::optional<QString>)> PetState::jumpAnswer(JumpOrigin origin) {
    if (origin == JumpOrigin::pet) return [this](std::optional<QString> notice) { setPetNotice(std::move(notice)); };
    // Clearing at the start of a jump must not take away an error the user has not read.
    return [this](std::optional<QString> notice) {
        if (notice) core_.error.set(*notice);
    };
}

void PetState::revealPetSession(const ClaudeSession& session, JumpOrigin origin) {
    HelperRequest request({QStringLiteral("session-reveal"), QStringLiteral("--provider"), session.provider,
                           QStringLiteral("--session"), session.sessionId},
                          sessionRevealTimeout);
    if (!session.workspace.isEmpty()) request.arguments << QStringLiteral("--workspace") << session.workspace;
    services_.helper.run(request, this, [this, session, origin](const HelperResult& result) {
        if (!result.succeeded()) {
            const QString failure = result.error().errorDescription();
            core_.error.set(failure);
            jumpAnswer(origin)(failure);
            return;
        }
        jumpFromReveal(result.response(), session, origin);
    });
}

void PetState::jumpFromReveal(const HelperResponse& reply, const ClaudeSession& session, JumpOrigin origin) {
    session_reveal_dispatch::jumpFromReveal(jumpServices(origin), SessionRevealReply::read(reply.details), session,
                                            petSessions.get());
}

JumpServices PetState::jumpServices(JumpOrigin origin) {
    const DesktopServices& desktop = services_.desktop;
    return JumpServices{
        .apps = desktop.hostApps ? *desktop.hostApps : noHostApps(),
        .processes = desktop.processes ? *desktop.processes : noProcessTable(),
        .elements = desktop.elements,
        .keys = desktop.keySink,
        .keyboardFocus = desktop.keyboardFocus,
        .opener = desktop.opener,
        .log = desktop.log,
        .waits = JumpWaits(services_.timers, this),
        .ensureAccessibilityTrust = [this, origin] { return ensureAccessibilityTrust(origin); },
        .accessibilityTrusted =
            [trust = desktop.accessibility] { return trust && trust->isTrusted(); },
        .setNotice = jumpAnswer(origin),
        .postTerminalHint = [this](const QString& hint) { postPetTerminalHint(hint); },
        .setError = [this](const QString& text) { core_.error.set(text); },
    };
}
