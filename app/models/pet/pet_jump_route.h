#pragma once
// How a coding session is brought to the front (its terminal window, or the desktop app's
// sidebar), and the check that a recorded process start still names the running process rather
// than a reused process id.

#include <QString>
#include <QTimeZone>
#include <optional>

enum class PetJumpRoute { terminal, desktopSidebar };

namespace pet_jump_route {

// The terminal for a command-line session ("cli", trimmed, any case) whose host is a terminal that
// raises its sessions in their own window (its window class, exact); the sidebar otherwise.
PetJumpRoute route(const std::optional<QString>& entrypoint, const std::optional<QString>& hostBundleId);

// Whether the recorded start ("Wed Dec 16 01:05:09 2026", the C library's ctime layout, with no
// zone) lies within `tolerance` seconds of the kernel's start in seconds since 1970. The layout is
// written in the machine's local time, but older records were read as UTC, so either reading
// counts. Nothing when either is missing or the text does not read.
std::optional<bool> procStartMatches(const std::optional<QString>& recorded, std::optional<qint64> kernelSeconds,
                                     double tolerance = 1.0, const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace pet_jump_route
