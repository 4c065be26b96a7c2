#pragma once
// The status card's account of the coding tools the server drives: Claude Code, Codex and Cursor
// each ready, signed out or not reported, and what to run to sign in.

#include <QString>
#include <optional>

#include "controller/core/doctor_check.h"
#include "models/status/server_status.h"

namespace status_labels {

// What the last Doctor run found of the coding tools on this computer: the server may leave a
// tool unreported that the Doctor's own probe found missing, and the card then says what the
// Doctor says.
struct LocalAgentClis {
    bool claudeMissing = false;
    bool codexMissing = false;
    static LocalAgentClis fromDoctor(const QList<DoctorCheck>& checks);
};

// "Claude ✓ · Codex ? · Cursor ✕"; a tool the server leaves unreported and the Doctor found
// missing is "✕".
QString agentCliSummary(const ServerStatus& status, const LocalAgentClis& local = {});
// All three tools reported and ready.
bool agentCliAllReady(const ServerStatus& status);
// Who is signed out (with the command that signs in; Cursor only when it asks for a sign-in), else
// who is not installed on this computer by the Doctor's finding, else who is unreported, else the
// versions; nothing when there is nothing to say.
std::optional<QString> agentCliDetail(const ServerStatus& status, const LocalAgentClis& local = {});

}  // namespace status_labels
