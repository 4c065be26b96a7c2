#pragma once
// The review sheet of a naming preview: nothing changes until Apply. It shows the previewed name
// with a field to preview another, the counts, one meeting card per meeting with its matched
// segments, the acknowledgements the server asks for, and, re-evaluated every second on the app's
// timer source, the expiry line and the action row, so Apply turns off within a second of the
// preview expiring. Without a preview it says a fresh one is being prepared, or why none came.

#include <QPointer>
#include <QWidget>

#include "activity/speakers/held/held_widgets.h"
#include "models/time/timer_source.h"

class QCheckBox;
class QLineEdit;
class QVBoxLayout;

class HeldNamingReviewSheet final : public QWidget {
    Q_OBJECT
public:
    explicit HeldNamingReviewSheet(ControllerModel& model, QWidget* parent = nullptr);
    // The ideal size the overlay's card takes when the window has room.
    QSize sizeHint() const override { return {700, 590}; }
    ~HeldNamingReviewSheet() override;

    // Present while a preview is shown.
    QLineEdit* nameField() const { return field_; }
    KivButton* previewNameButton() const { return previewName_; }
    KivButton* applyButton() const { return apply_; }
    KivButton* closeButton() const { return close_; }
    QCheckBox* ownerBox() const { return owner_; }
    QCheckBox* listeningBox() const { return listening_; }
    QString expiryText() const;
    QString placeholderText() const;
    QString revisedName() const { return revisedName_; }

private:
    // Refills the name from a new preview and updates the controls.
    void followPreview();
    // What the content draws: the preview's lines and meetings, or the placeholder.
    QString drawnKey() const;
    void build();
    void refresh();
    void tick();

    ControllerModel& model_;
    HeldSheetFrame frame_;
    QWidget* content_ = nullptr;
    std::optional<QString> shownHash_;
    bool shownOnce_ = false;
    QString revisedName_;
    QLineEdit* field_ = nullptr;
    KivButton* previewName_ = nullptr;
    KivButton* apply_ = nullptr;
    KivButton* close_ = nullptr;
    QCheckBox* owner_ = nullptr;
    QCheckBox* listening_ = nullptr;
    SessionsText* expiry_ = nullptr;
    SessionsText* placeholder_ = nullptr;
    SessionsText* note_ = nullptr;
    QWidget* spinner_ = nullptr;
    TimerHandle ticker_;
};
