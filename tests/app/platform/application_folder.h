#pragma once
// The built application in a folder of its own, as a test starts it: beside a stand-in helper
// script (the application runs the helper it finds beside its own file), with a home folder.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include "support-app/test_folder.h"

class ApplicationFolder {
public:
    // `helperScript` is the stand-in helper's whole text, "#!/bin/sh" line included.
    explicit ApplicationFolder(const QByteArray& helperScript);

    // A path inside the folder; "home" is the home folder.
    QString path(const QString& name) const { return folder_.filePath(name); }
    QString application() const { return folder_.filePath(QStringLiteral("bin/kiv-control")); }
    // The environment of a start on the X server DISPLAY names: Qt's X11 platform, the folder's
    // home and "config" folder, and no session bus, so that no tray host can be found and the
    // plain window stands in for the icon.
    QProcessEnvironment onXWithoutTray() const;

private:
    TestFolder folder_{"kiv-application"};
};
