#pragma once
// The open memory or thread in the Activity window: a header row (back button, spinner), the
// title, subtitle and id, the body as markdown in a scroll area, "Copy as context" and "Reveal in
// File Manager", the copy note, the file path and the error. It holds no state: it follows the
// model's open record and calls the model's actions.

#include <QWidget>

#include "activity/memories/context/context_list_rules.h"

class ControllerModel;
class KivButton;
class QProgressBar;
class QShortcut;
class QVBoxLayout;
class SessionsText;

class ContextDetailPane : public QWidget {
    Q_OBJECT
public:
    explicit ContextDetailPane(ControllerModel& model, bool showsBackButton = true, QWidget* parent = nullptr);
    void render();

    KivButton* backButton() const { return back_; }
    QProgressBar* spinner() const { return spinner_; }
    KivButton* copyButton() const { return copy_; }
    KivButton* revealButton() const { return reveal_; }
    QShortcut* copyShortcut() const { return copyShortcut_; }
    // The record's blocks; null when no record is open.
    QWidget* recordView() const { return record_; }
    SessionsText* errorText() const { return error_; }

private:
    QWidget* buildRecord(const ContextDetailLook& look);
    void copyFromKeyboard();

    ControllerModel& model_;
    QVBoxLayout* column_;
    KivButton* back_;
    QProgressBar* spinner_;
    QWidget* record_ = nullptr;
    KivButton* copy_ = nullptr;
    KivButton* reveal_ = nullptr;
    SessionsText* error_;
    QShortcut* copyShortcut_;
    // What the record blocks were built from, to keep them (and any selection) across redraws.
};
