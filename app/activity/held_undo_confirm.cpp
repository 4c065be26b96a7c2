// The undo confirmation's texts and actions, in one place for every dialog that asks it.
#include "activity/held_undo_confirm.h"

#include "design/cards/kiv_confirm.h"

KivConfirm* heldUndoConfirm(QWidget* host, std::function<void()> undo) {
    return kivConfirm(host, held_naming::undoTitle, held_naming::undoMessage,
                      {KivConfirmAction::destructive(QStringLiteral("Undo labels"), std::move(undo)),
                       KivConfirmAction::cancel(QStringLiteral("Keep labels"))});
}
