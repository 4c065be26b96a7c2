#pragma once
// The screen this copy of the application shows its windows on, named as the user reads it, so
// that a start from another graphical session of the same user (another X display, a remote
// desktop) can tell it is not on the screen of the copy already running.

#include <QProcessEnvironment>
#include <QString>

// "display :1" for an X server (the screen number and a local host name left out: they name the
// same server), "Wayland display wayland-0", "the offscreen platform" where Qt draws on no screen.
// `platformName` is Qt's platform plugin, read after the application object exists.
QString sessionDisplay(const QString& platformName, const QProcessEnvironment& environment);
