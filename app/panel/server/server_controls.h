#pragma once
// Which server lifecycle controls the panel shows and which are enabled, decided from the last
// status and the running operation: the button row (restart, stop, start, update, install), the
// note for a server the app does not manage yet with its own buttons, the ownership warning and
// the progress line. ServerControlsView draws it.

#include <QList>
#include <QString>
#include <optional>

#include "controller/core/core_state.h"
#include "models/status/server_status.h"

// What a control does: a model operation, or a request for confirmation.
enum class ServerControlAction {
    restart,                // perform "restart"
    stop,                   // perform "stop"
    start,                  // perform "start"
    update,                 // perform "update"
    installServer,          // install the current managed release
    adoptSafely,            // adopt a recognised stopped legacy server as a managed installation
    manageInPlace,          // perform "adopt-in-place"
    confirmLegacyRestart,   // ask before restarting a server managed in place
    confirmInstallManaged,  // ask before replacing a legacy server
};

struct ServerControlButton {
    enum class Look { standard, prominent };

    QString label;
    QString symbol;  // empty: none
    Look look = Look::standard;
    bool destructive = false;
    bool small = false;
    bool enabled = true;
    ServerControlAction action = ServerControlAction::restart;

    bool operator==(const ServerControlButton&) const = default;
};

// The note for a server that runs outside the app's management, with the buttons that take it over.
struct ServerSituationNote {
    enum class Kind { foregroundProcess, legacyStopped, legacyService };

    Kind kind;
    QString text;
    QString symbol;
    QList<ServerControlButton> buttons;

    bool operator==(const ServerSituationNote&) const = default;
};

struct ServerControlsInputs {
    ServerStatus status;
    bool busy = false;
    std::optional<QString> operationProgress;
};

struct ServerControls {
    // The button row, disabled as a whole while busy.
    QList<ServerControlButton> leadingButtons;
    QList<ServerControlButton> trailingButtons;
    bool rowEnabled = true;
    // Where no button here brings the server back, what does (server_state_words::wayBack), in the
    // button row's place of the lifecycle buttons; a note that says it itself stands instead, and
    // an operation's progress line while one runs.
    std::optional<QString> wayBack;
    std::optional<ServerSituationNote> situation;
    std::optional<QString> ownerConflictWarning;
    std::optional<QString> progressLine;

    bool operator==(const ServerControls&) const = default;
};

ServerControls describeServerControls(const ServerControlsInputs& inputs);
