#pragma once
// The status card's account of the coding tools the server drives: Claude Code, Codex and Cursor
// each ready, signed out or not reported, and what to run to sign in.

#include <QString>
#include <optional>

#include "models/server_status.h"

namespace status_labels {

// "Claude ✓ · Codex ? · Cursor ✕".
QString agentCliSummary(const ServerStatus& status);
// All three tools reported and ready.
bool agentCliAllReady(const ServerStatus& status);
// Who is signed out (with the command that signs in; Cursor only when it asks for a sign-in), else
// who is unreported, else the versions;
// nothing when there is nothing to say.
std::optional<QString> agentCliDetail(const ServerStatus& status);

}  // namespace status_labels
