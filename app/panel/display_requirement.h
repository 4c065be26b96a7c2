#pragma once
// Kiv Control is a desktop application: before Qt is started (which aborts without a display),
// tell the user in one sentence when there is no display to show it on.

#include <QProcessEnvironment>
#include <QString>
#include <optional>

// The sentence to print when the environment offers no display for the platform plugin Qt will
// use; nothing when it does. A plugin that draws without a display (offscreen, minimal, vnc)
// needs none.
std::optional<QString> missingDisplayExplanation(const QProcessEnvironment& environment);
