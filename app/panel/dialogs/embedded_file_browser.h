#pragma once
// Qt's file browser inside a small dialog of our own, with a message above it that says what to
// pick: the desktop's native dialog has no place for that message.

#include <QString>
#include <functional>
#include <optional>

class QFileDialog;

// The chosen path, or nothing when the person cancels. The browser opens in `startFolder` when that
// is a folder, else in the home folder: never in the folder the application was started from, which
// holds nothing of the user's. `configure` sets what the browser lists and may choose (files or
// folders, name filters).
std::optional<QString> chooseInEmbeddedFileBrowser(const QString& title, const QString& message,
                                                   const QString& prompt, const QString& startFolder,
                                                   const std::function<void(QFileDialog&)>& configure);
