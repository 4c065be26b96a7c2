#pragma once
// The import pane's Fireflies card: the recorder line, the key's state, a password field whose
// text goes to the model only when "Save" is pressed (and leaves the field at once), "Check", and
// "Remove key" behind a confirmation laid over the pane. The card follows the model and keeps no
// copy of the key.

#include "activity/meetings/merge/merge_card.h"

class ControllerModel;
class KivButton;
class QLineEdit;

class FirefliesKeyCard final : public MergeCard {
    Q_OBJECT
public:
    // The remove-key confirmation covers `dialogHost`.
    FirefliesKeyCard(ControllerModel& model, QWidget* dialogHost, QWidget* parent = nullptr);

    void render();
    QLineEdit* keyField() const { return field_; }

private:
    void save();
    void askRemove();

    ControllerModel& model_;
    QWidget* dialogHost_;
    SessionsText* recorderLine_;
    SessionsText* summary_;
    SessionsText* dangerSummary_;
    SessionsText* environmentLine_;
    QLineEdit* field_;
    KivButton* save_;
    KivButton* check_;
    KivButton* remove_;
    QWidget* spinner_;
    SessionsText* note_;
};
