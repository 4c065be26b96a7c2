#pragma once
// Bringing a session's row forward in the Claude desktop app: start or find the app, ask for the
// trust, raise it, select its "Code" tab and press the sidebar row that names the session, twice
// if the first scan finds nothing. Each scan of the sidebar fills a record that gives the log line
// and, when nothing could be pressed, the notice over the pet.

#include <QString>
#include <QStringList>
#include <optional>

#include "jump/jump_services.h"

struct ClaudeRowScan {
    // Elements at this depth or deeper are not examined (each window is depth 0).
    static constexpr int depthLimit = 28;
    static constexpr int sampleLimit = 6;

    bool pressed = false;
    bool nameTooShort = false;
    int windows = 0;
    int rowsSeen = 0;
    int deepestReached = 0;
    bool truncatedAtLimit = false;
    bool pressRefused = false;
    QStringList samples;

    // Why nothing was pressed, for the pet; `want` is the trimmed wanted name.
    QString notice(const QString& want) const;
};

namespace claude_desktop_jump {

inline const QString claudeBundleId = QStringLiteral("com.anthropic.claudefordesktop");

// The running Claude: the caller's identifier first, then Claude's own.
std::optional<HostApp> runningClaude(const HostApps& apps, const std::optional<QString>& bundleId);
// Presses the first "Code" radio button below the element (children before the element itself),
// never entering the menu bar; the application element is depth 0.
bool pressClaudeCodeTab(AccessibleElement& element, int depth = 0);
// Scans every window of the application for the row that names the session and presses it.
ClaudeRowScan pressClaudeSessionRow(const JumpServices& jump, const QString& name, const HostApp& app);
// The row walk below one element; the record gathers counts and samples across the whole scan.
bool pressClaudeSessionRow(const QString& want, AccessibleElement& element, int depth, ClaudeRowScan& scan);

// The whole jump; its outcome reaches the user only as the pet notice.
void revealClaudeSession(const JumpServices& jump, const std::optional<QString>& appProgram,
                         const std::optional<QString>& bundleId, const QString& sessionName);

}  // namespace claude_desktop_jump
