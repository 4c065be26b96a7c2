#pragma once
// The naming history sheet: one card per naming batch the server keeps, with the meetings it
// touched; "Resume" on an interrupted one closes the sheet and asks for a fresh preview, and
// "Revert labels" or "Undo labels" asks first and then undoes with the batch's undo handle.
// An interrupted naming is never resumed by itself.

#include <QWidget>
#include <functional>
#include <optional>

#include "activity/speakers/held/held_widgets.h"
#include "models/voices/held_naming_receipt.h"

class KivConfirm;
class QVBoxLayout;

class HeldNamingHistorySheet final : public QWidget {
    Q_OBJECT
public:
    HeldNamingHistorySheet(ControllerModel& model, std::function<void()> onClose = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {700, 580}; }

    KivConfirm* confirmation() const { return confirm_; }
    std::optional<QString> undoHandle() const { return undoHandle_; }

signals:
    // The undo confirmation opened or closed: the window lends it the Escape key meanwhile.
    void confirmationChanged();

private:
    // What the sheet draws: the notes, the busy spinner and each batch's card.
    QString drawnKey() const;
    void rebuild();
    QWidget* batchCard(const HeldNamingBatch& batch, QWidget* parent);
    void presentUndo(const QString& handle);

    ControllerModel& model_;
    std::function<void()> onClose_;
    HeldSheetFrame frame_;
    QWidget* content_ = nullptr;
    KivConfirm* confirm_ = nullptr;
    std::optional<QString> undoHandle_;
};
