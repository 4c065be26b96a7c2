// The memory and threads texts of the status card.
#include "panel/server/context_labels.h"

#include <QStringList>

#include "models/text/status_texts.h"

namespace status_labels {

// Turns the memory and threads part of a server status into short English texts: a label, a hint
// and up to two detail lines. The functions work from their argument alone and keep nothing
// between calls. The label and the hint each test contextState for the same two bridge states, so
// a new state needs a branch in both. Folder names go through shortPath, except the resolved root,
// which contextDetail gives in full.
QString shortPath(const QString& path) {
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Empty pieces are not counted, so "/srv/notes/" has two and comes back as written, slashes
    // included, while "/srv/data/kiv/notes" keeps just "kiv/notes" behind the ellipsis.
    if (pieces.size() <= 2) return path;
    return status_texts::ellipsis + QLatin1Char('/') + pieces.mid(pieces.size() - 2).join(QLatin1Char('/'));
}

QString contextBrowserLabel(const ServerStatus& status) {
    // A half the server did not report counts as not ready, so it reads the same as one reported
    // unavailable.
    const bool memoryReady = status.memoryAvailable.value_or(false);
    const bool threadsReady = status.threadsAvailable.value_or(false);
    if (memoryReady && threadsReady)
        return QString::number(status.memoryCount) + QStringLiteral(" memories") + status_texts::separator +
               QString::number(status.threadCount) + QStringLiteral(" threads");
    if (memoryReady) return QStringLiteral("Memory ready \u00B7 Threads unavailable");
    if (threadsReady) return QStringLiteral("Threads ready \u00B7 Memory unavailable");
    // The bridge states matter only when neither half is ready; with one half ready, the label has
    // already named the missing one.
    if (status.contextState == QStringLiteral("bridge_outdated")) return QStringLiteral("Workspace update required");
    if (status.contextState == QStringLiteral("bridge_error")) return QStringLiteral("Temporarily unavailable");
    return QStringLiteral("Setup needed");
}

QString contextBrowserHint(const ServerStatus& status) {
    if (status.contextState == QStringLiteral("bridge_outdated"))
        return QStringLiteral("Update your Kiv workspace, then choose Kiv Data again.");
    if (status.contextState == QStringLiteral("bridge_error"))
        return QStringLiteral("The workspace bridge failed. Open Logs, then choose Kiv Data again.");
    if (status.contextResolvedRoot)
        return QStringLiteral(
            "The store resolved but holds no notes yet. Drop markdown files into memory/ or threads/.");
    if (status.contextSuggestedRoot)
        return QStringLiteral("No memory/ or threads/ folder yet. Create Folders makes them in ") +
               shortPath(*status.contextSuggestedRoot) + QLatin1Char('.');
    return QStringLiteral("Choose a Work Folder or Meetings Library first, then Create Folders.");
}

ContextDetail contextDetail(const ServerStatus& status) {
    ContextDetail detail;
    // Searched folders are listed only while no root is resolved; with neither, rootLine stays
    // empty.
    if (status.contextResolvedRoot) {
        detail.rootLine = QStringLiteral("Root: ") + *status.contextResolvedRoot;
    } else if (!status.contextCandidateRoots.isEmpty()) {
        QStringList shortened;
        for (const QString& candidate : status.contextCandidateRoots) shortened << shortPath(candidate);
        detail.rootLine = QStringLiteral("Looked in: ") + shortened.join(QStringLiteral(", "));
    }
    if (status.dormantBridgeScripts)
        detail.bridgeLine = QStringLiteral("A Python bridge is installed but unused at ") +
                            shortPath(*status.dormantBridgeScripts) +
                            QStringLiteral(". Choose Kiv Data to switch to it, which replaces the file tier.");
    return detail;
}

}  // namespace status_labels
