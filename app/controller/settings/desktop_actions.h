#pragma once
// The control panel's actions that act on the desktop rather than the server: opening the server's
// logs, the setup guide, the health page and the Cursor editor, and the guided transcription setup
// in a terminal.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"

class DesktopActions {
public:
    // The local server's health answer.
    static inline const QString healthAddress = QStringLiteral("http://127.0.0.1:3141/api/health");
    // The desktops' notification settings, tried in this order: GNOME's, then Plasma's.
    static inline const QList<QStringList> notificationSettingsCommands{
        {QStringLiteral("gnome-control-center"), QStringLiteral("notifications")},
        {QStringLiteral("systemsettings"), QStringLiteral("kcm_notifications")}};

    DesktopActions(const ControllerServices& services, CoreState& core);

    // The server's log folder in the file manager, created first when missing; the error names
    // the folder when no file manager took it.
    void openLogs();
    // The setup guide in the browser; the error gives its address when no browser took it.
    void openSetupGuide();
    // The server's health answer in the browser; the error gives its address when no browser took it.
    void openHealth();
    // The desktop's notification settings, where meeting-audio alerts are allowed: the first of
    // the known settings programs that starts. Reports nothing, also when none is installed.
    void openNotificationSettings();
    // The Cursor editor, with the server's work folder when there is one; the outcome becomes
    // the notice or the error.
    void openCursor();
    // Why the Cursor editor cannot be opened: it is not on this computer. Nothing when it is.
    std::optional<QString> cursorMissing() const;
    // The server package's transcription setup for the tier ("max", else "balanced") in a
    // terminal, prepared but not applied; the notice tells the user what comes next.
    void runGuidedSetup(const QString& tier);

private:
    void openInBrowser(const QUrl& page, const QString& pageName);

    const ControllerServices& services_;
    CoreState& core_;
};
