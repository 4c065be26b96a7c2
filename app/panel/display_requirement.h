#pragma once
// Kiv Control is a desktop application: before Qt is started (which aborts without a display),
// tell the user in one sentence when there is no display to show it on, and choose the display its
// windows go through.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

// The sentence to print when the environment offers no display for the platform plugin Qt will
// use; nothing when it does. A plugin that draws without a display (offscreen, minimal, vnc)
// needs none.
std::optional<QString> missingDisplayExplanation(const QProcessEnvironment& environment);

// Whether Qt is to be started on its xcb platform: on a Wayland session that also offers XWayland
// (WAYLAND_DISPLAY and DISPLAY both set), unless the user chose a platform (a non-empty
// QT_QPA_PLATFORM, or -platform among `arguments`, the program's own name first). A Wayland client
// can neither keep a window above the others nor choose its place, so there the pet would lose its
// corner and the panel its place at the tray icon; through XWayland they keep both.
bool startsOnXWayland(const QProcessEnvironment& environment, const QStringList& arguments);
