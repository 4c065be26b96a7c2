#pragma once
// Which of the Meetings section's two panes the user opened: the import pane or the suggestions
// pane. Their open actions (MeetingImportActions, MeetingSuggestionsState) go through here, each
// closing the other, so the two panes exclude each other. Nothing is kept between launches.

#include "controller/core/model_state.h"

class MeetingPaneSwitch final : public ModelState {
public:
    explicit MeetingPaneSwitch(QObject* parent = nullptr) : ModelState(parent) {}

    Published<bool> meetingImportOpen{*this, false};
    Published<bool> meetingSuggestionsOpen{*this, false};

    void openImport() { open(meetingImportOpen, importLeft_, meetingSuggestionsOpen, suggestionsLeft_); }
    void openSuggestions() { open(meetingSuggestionsOpen, suggestionsLeft_, meetingImportOpen, importLeft_); }
    void closeImport() { leave(meetingImportOpen, importLeft_); }
    void closeSuggestions() { leave(meetingSuggestionsOpen, suggestionsLeft_); }

    // A pane the user closed, or left for the other one, stays closed until it is opened again:
    // the loads it left running still store what they read, but neither their running nor their
    // failure may show it again.
    bool importLeft() const { return importLeft_; }
    bool suggestionsLeft() const { return suggestionsLeft_; }

private:
    static void open(Published<bool>& opened, bool& openedLeft, Published<bool>& other, bool& otherLeft) {
        leave(other, otherLeft);
        openedLeft = false;
        opened.set(true);
    }
    // Marked before the flag publishes, so that whatever follows the change reads the pane as left.
    static void leave(Published<bool>& pane, bool& left) {
        left = true;
        pane.set(false);
    }

    bool importLeft_ = false;
    bool suggestionsLeft_ = false;
};
