// The pet's jump to a session's own place: the click, the helper's "session-reveal" and the
// dispatch to one route, which works with the model's desktop services and tells the user through
// the pet.
#include "controller/pet_state.h"
#include "jump/session_reveal_dispatch.h"

void PetState::openSessionInPlatform(const ClaudeSession& session) {
    petFocusID.set(session.id);
    markPetCompletionSeen(session.id);
    revealPetSession(session);
}

void PetState::revealPetSession(const ClaudeSession& session) {
    HelperRequest request({QStringLiteral("session-reveal"), QStringLiteral("--provider"), session.provider,
                           QStringLiteral("--session"), session.sessionId},
                          sessionRevealTimeout);
    if (!session.workspace.isEmpty()) request.arguments << QStringLiteral("--workspace") << session.workspace;
    services_.helper.run(request, this, [this, session](const HelperResult& result) {
        if (!result.succeeded()) {
            const QString failure = result.error().errorDescription();
            core_.error.set(failure);
            setPetNotice(failure);
            return;
        }
        jumpFromReveal(result.response(), session);
    });
}

void PetState::jumpFromReveal(const HelperResponse& reply, const ClaudeSession& session) {
    session_reveal_dispatch::jumpFromReveal(jumpServices(), SessionRevealReply::read(reply.details), session,
                                            petSessions.get());
}

JumpServices PetState::jumpServices() {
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
        .ensureAccessibilityTrust = [this] { return ensureAccessibilityTrust(); },
        .accessibilityTrusted =
            [trust = desktop.accessibility] { return trust && trust->isTrusted(); },
        .setNotice = [this](std::optional<QString> notice) { setPetNotice(std::move(notice)); },
        .postTerminalHint = [this](const QString& hint) { postPetTerminalHint(hint); },
        .setError = [this](const QString& text) { core_.error.set(text); },
    };
}
