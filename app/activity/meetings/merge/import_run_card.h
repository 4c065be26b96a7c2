#pragma once
// The import pane's run card: how far back (kept in the model, sent with the next import), the
// plan and the keep-importing switch (both show the server's value until a settings reply is
// stored), "Import now", the plan and budget lines, and the way on to the suggested merges.

#include "activity/meetings/merge/merge_card.h"

class ControllerModel;
class KivButton;
class QCheckBox;
class QComboBox;

class ImportRunCard final : public MergeCard {
    Q_OBJECT
public:
    explicit ImportRunCard(ControllerModel& model, QWidget* parent = nullptr);

    void render();
    QComboBox* windowPicker() const { return window_; }
    QComboBox* planPicker() const { return plan_; }
    QCheckBox* keepImportingSwitch() const { return keepImporting_; }

private:
    ControllerModel& model_;
    QComboBox* window_;
    QComboBox* plan_;
    KivButton* importNow_;
    SessionsText* planLine_;
    QCheckBox* keepImporting_;
    SessionsText* budgetLine_;
    KivButton* seeSuggestions_;
};
