// The import pane's decisions.
#include "activity/meetings/merge/import_pane_rules.h"

// Turns model state into a card choice, a picker title and the rule for "Import now"; absent
// routes are tested first and so win over importsHere().
ImportPaneCards importPaneCards(const MeetingImportState& state) {
    if (state.routeAbsent) return ImportPaneCards::routeAbsent;
    if (!state.importsHere()) return ImportPaneCards::pipeline;
    return ImportPaneCards::keyAndRun;
}

QString importWindowTitle(qint64 days) { return QStringLiteral("Last %1 days").arg(days); }

bool importNowEnabled(bool keyConfigured, bool serverRunning, bool loading) {
    return keyConfigured && !serverRunning && !loading;
}
