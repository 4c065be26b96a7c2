// The coding tools' summary, readiness and detail line.
#include "panel/server/agent_cli_labels.h"

#include <QStringList>

#include "models/text/status_texts.h"

namespace status_labels {

namespace {

// A reported value decides the mark by itself. missingHere matters only when nothing was reported,
// where it turns the question mark into a cross.
QString mark(const std::optional<bool>& ready, bool missingHere) {
    if (!ready) return missingHere ? QStringLiteral("\u2715") : QStringLiteral("?");
    return *ready ? QStringLiteral("\u2713") : QStringLiteral("\u2715");
}

// The first check with this name settles the answer, and its detail must equal the text exactly. A
// tool with no check in the list counts as not missing.
bool doctorFoundMissing(const QList<DoctorCheck>& checks, QLatin1String name) {
    for (const DoctorCheck& check : checks)
        if (check.name == name) return check.detail == QLatin1String("Not installed");
    return false;
}

// An unset flag is not false. This keeps a tool reported as not ready apart from one that was not
// reported at all.
bool isFalse(const std::optional<bool>& flag) {
    return flag.has_value() && !*flag;
}

}  // namespace

LocalAgentClis LocalAgentClis::fromDoctor(const QList<DoctorCheck>& checks) {
    // The values are matched to the fields by position, Claude first and then Codex.
    return {doctorFoundMissing(checks, QLatin1String("Claude CLI")), doctorFoundMissing(checks, QLatin1String("Codex CLI"))};
}

QString agentCliSummary(const ServerStatus& status, const LocalAgentClis& local) {
    return QStringLiteral("Claude ") + mark(status.claudeCliReady, local.claudeMissing) + status_texts::separator +
           QStringLiteral("Codex ") + mark(status.codexCliReady, local.codexMissing) + status_texts::separator +
           QStringLiteral("Cursor ") + mark(status.cursorReady, false);
}

// A Claude or Codex tool without a report counts as not ready.
bool agentCliAllReady(const ServerStatus& status) {
    return status.claudeCliReady.value_or(false) && status.codexCliReady.value_or(false) && status.cursorReady;
}

// The first group with an entry makes the whole line: signed out, then missing, then unreported,
// then versions. With Claude reported false and Codex unreported, the line names only Claude and
// its login command.
std::optional<QString> agentCliDetail(const ServerStatus& status, const LocalAgentClis& local) {
    QStringList signedOut;
    if (isFalse(status.claudeCliReady)) signedOut << QStringLiteral("claude (run: claude auth login)");
    if (isFalse(status.codexCliReady)) signedOut << QStringLiteral("codex (run: codex login)");
    // A Cursor that is missing or unavailable is no signed-out one: the Cursor CLI row beside this
    // note says which, and signing in would not mend it.
    if (!status.cursorReady && status.cursorState == QLatin1String("signInRequired"))
        signedOut << QStringLiteral("cursor (run: agent login)");
    if (!signedOut.isEmpty()) return QStringLiteral("Not signed in: ") + signedOut.join(QStringLiteral(", "));

    QStringList missing;
    // The negation tests whether a report exists, not its value; reported false has already
    // returned above. A tool that was reported ready is therefore not listed, even if the local
    // check found it missing.
    if (!status.claudeCliReady && local.claudeMissing) missing << QStringLiteral("Claude");
    if (!status.codexCliReady && local.codexMissing) missing << QStringLiteral("Codex");
    if (!missing.isEmpty()) return QStringLiteral("Not installed on this computer: ") + missing.join(QStringLiteral(", "));

    // Only a server that answered can leave a tool unreported.
    QStringList unreported;
    if (status.running && !status.claudeCliReady) unreported << QStringLiteral("Claude");
    if (status.running && !status.codexCliReady) unreported << QStringLiteral("Codex");
    if (!unreported.isEmpty()) return QStringLiteral("Unreported by this server: ") + unreported.join(QStringLiteral(", "));

    // Also reached when the server is not running and some tools are unreported. Versions are
    // listed for whichever tools have one, and with none there is no detail line.
    QStringList versions;
    if (status.claudeCliVersion) versions << QStringLiteral("Claude ") + *status.claudeCliVersion;
    if (status.codexCliVersion) versions << QStringLiteral("Codex ") + *status.codexCliVersion;
    if (status.cursorCliVersion) versions << QStringLiteral("Cursor ") + *status.cursorCliVersion;
    if (!versions.isEmpty()) return versions.join(status_texts::separator);
    return std::nullopt;
}

}  // namespace status_labels
