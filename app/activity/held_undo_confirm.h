#pragma once
// The one confirmation before a held-voice naming is undone: the window opens it for the handle a
// notice hands over, the naming sheets for the batch they show.

#include <QString>
#include <functional>

class KivConfirm;
class QWidget;

namespace held_naming {
inline const QString undoTitle = QStringLiteral("Restore this naming’s previous labels?");
inline const QString undoMessage =
    QStringLiteral("Later naming is protected. Voice samples stay enrolled; deleted audio stays deleted.");
}  // namespace held_naming

// The confirmation laid over `host` (the one already there, if any): "Undo labels" runs `undo`,
// "Keep labels" cancels.
KivConfirm* heldUndoConfirm(QWidget* host, std::function<void()> undo);
