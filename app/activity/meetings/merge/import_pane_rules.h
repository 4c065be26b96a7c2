#pragma once
// What the import pane and its run card decide from the model: which cards stand under the header,
// and the run card's picker titles and enabled rules.

#include <QString>

#include "models/meetings/meeting_import.h"

// Under the header: the update card when the server lacks the import routes, the pipeline card
// when the user's pipeline brings the meetings in, else the key card and the run card.
enum class ImportPaneCards { routeAbsent, pipeline, keyAndRun };
ImportPaneCards importPaneCards(const MeetingImportState& state);

// "Last 30 days".
QString importWindowTitle(qint64 days);
// "Import now" needs a key, no import running on the server and no load or run of ours.
bool importNowEnabled(bool keyConfigured, bool serverRunning, bool loading);
