#pragma once
// The naming result sheet: what an applied or undone naming did (title, counts, the server's error
// and warnings, what an undo keeps, one meeting card per meeting and every sample's outcome in a
// closed disclosure), with "Undo labels" behind a confirmation that sends the handle captured when
// it opened.

#include <QWidget>
#include <functional>
#include <optional>

#include "activity/speakers/held/held_widgets.h"
#include "controller/core/model_state.h"
#include "models/voices/held_naming_receipt.h"

class KivConfirm;
class QVBoxLayout;

// The summary of one receipt, without a frame of its own.
class HeldNamingResultContent final : public QWidget {
    Q_OBJECT
public:
    HeldNamingResultContent(ControllerModel& model, const HeldNamingReceipt& receipt, QWidget* parent = nullptr);
};

class HeldNamingResultSheet final : public QWidget {
    Q_OBJECT
public:
    HeldNamingResultSheet(ControllerModel& model, std::function<void()> onClose = {}, QWidget* parent = nullptr);
    // The ideal size the overlay's card takes when the window has room.
    QSize sizeHint() const override { return {700, 560}; }

    // Present only while a receipt with an undo to offer is shown.
    KivButton* undoButton() const { return undo_; }
    KivButton* closeButton() const { return close_; }
    KivConfirm* confirmation() const { return confirm_; }
    std::optional<QString> pendingUndo() const { return pendingUndo_; }

signals:
    // The undo confirmation opened or closed: the window lends it the Escape key meanwhile.
    void confirmationChanged();

private:
    void rebuild();
    void presentUndo(const QString& handle);

    ControllerModel& model_;
    std::function<void()> onClose_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
    // Every receipt the model stores is drawn anew, even one with the same batch and kind (a
    // second undo of a partly undone batch carries other counts).
    bool receiptReplaced_ = true;
    PublishedSubscription receiptFollowing_;
    KivButton* undo_ = nullptr;
    KivButton* close_ = nullptr;
    QWidget* spinner_ = nullptr;
    KivConfirm* confirm_ = nullptr;
    std::optional<QString> pendingUndo_;
};
