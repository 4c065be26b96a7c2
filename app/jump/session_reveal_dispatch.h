#pragma once
// The spine of the jump: the helper's answer to "session-reveal" read leniently, and the one route
// it leads to, tested in a fixed order: Cursor's Agents window, the Codex thread, the terminal of
// a command-line Claude session, the Claude desktop row, and else the session's application by
// its process or through a start.

#include <QList>
#include <QString>
#include <optional>

#include "jump/jump_services.h"
#include "models/sessions/claude_session.h"
#include "models/json/json_value.h"

struct SessionRevealReply {
    // A key that is missing, null or of another kind counts as absent; nothing is coerced.
    std::optional<ProcessID> pid;
    std::optional<QString> path;
    std::optional<QString> app;
    std::optional<QString> bundleId;
    // "app" when absent.
    QString openMode;
    std::optional<QString> deepLink;
    std::optional<QString> entrypoint;
    std::optional<QString> procStart;

    static SessionRevealReply read(const JSONObject& details);
};

namespace session_reveal_dispatch {

// Takes exactly one route for the clicked session. `petSessions` are the pet's rows, among which
// look-alikes of the session are found.
void jumpFromReveal(const JumpServices& jump, const SessionRevealReply& reply, const ClaudeSession& session,
                    const QList<ClaudeSession>& petSessions);

}  // namespace session_reveal_dispatch
