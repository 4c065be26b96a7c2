#pragma once
// The control panel's actions that act on the desktop rather than the server: opening the server's
// logs, the setup guide, the health page and the Cursor editor, and the guided transcription setup
// in a terminal.

#include <QString>

#include "controller/controller_services.h"
#include "controller/core_state.h"

class DesktopActions {
public:
    // The local server's health answer.
    static inline const QString healthAddress = QStringLiteral("http://127.0.0.1:3141/api/health");
    // The notification settings page of this app, named by its bundle identifier.
    static inline const QString notificationSettingsAddress =
        QStringLiteral("x-apple.systempreferences:com.apple.Notifications-Settings.extension?id=com.orrin.control");

    DesktopActions(const ControllerServices& services, CoreState& core);

    // The server's log folder in the file manager, created first when missing. Reports nothing.
    void openLogs();
    // The setup guide in the browser. Reports nothing.
    void openSetupGuide();
    // The server's health answer in the browser. Reports nothing.
    void openHealth();
    // The desktop's notification settings for this app, where meeting-audio alerts are allowed.
    // Reports nothing.
    void openNotificationSettings();
    // The Cursor editor, with the server's work folder when there is one; the outcome becomes
    // the notice or the error.
    void openCursor();
    // The server package's transcription setup for the tier ("max", else "balanced") in a
    // terminal, prepared but not applied; the notice tells the user what comes next.
    void runGuidedSetup(const QString& tier);

private:
    const ControllerServices& services_;
    CoreState& core_;
};
