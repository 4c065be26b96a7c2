#pragma once
// The short texts of the status card's rows that read one part of the server status: who runs the
// server, who owns it, local speech recognition, the transcription tier and models, the meeting
// work that blocks a restart, the retained captures and Cursor. Unknown values fall through to a
// last, neutral text; nothing here fails.

#include <QString>
#include <optional>

#include "models/status/server_status.h"

namespace status_labels {

// "Running · managed", "Legacy login service", ..., "Unknown".
QString runtimeLabel(const ServerStatus& status);
// "Another user's program", "Conflict", "Verified direct PID", ..., "Unknown".
QString ownershipLabel(const ServerStatus& status);
// "Ready", the startup state in words, or "Unavailable".
QString whisperLabel(const ServerStatus& status);
// "Connected", "Sign-in required", "Not installed" or "Unavailable".
QString cursorLabel(const ServerStatus& status);

// "Max" for exactly "max", "Balanced" for every other tier.
QString tierName(const std::optional<QString>& tier);
// The effective tier, or "Max → Balanced" when degraded from a requested one.
QString transcriptionTierLabel(const std::optional<QString>& requested, const QString& effective,
                               bool degraded);
// Why the requested tier is not the one in use.
QString transcriptionTierReason(const ServerStatus& status);
// The model's display name ("Large-v3-Turbo"), "Unreported" when absent, and " fallback" when degraded.
QString transcriptionModelLabel(const std::optional<QString>& model, bool degraded = false);
// " · 4t" for four threads; empty when the count is not reported.
QString hqThreadSuffix(const std::optional<qint64>& threads);

// What meeting work holds back an update or restart.
QString meetingWorkBlockCaption(const ServerStatus& status);
// "3 recoverable", "2 retained" or "None".
QString unsavedCapturesLabel(const ServerStatus& status, qsizetype recoverableOrphans, qsizetype strandedCaptures);

}  // namespace status_labels
