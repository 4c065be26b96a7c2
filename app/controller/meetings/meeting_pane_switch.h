#pragma once
// Which of the Meetings section's two panes the user opened: the import pane or the suggestions
// pane. Their open actions (MeetingImportActions, MeetingSuggestionsState) write these flags, each
// clearing the other's, so the two panes exclude each other. Nothing is kept between launches.

#include "controller/core/model_state.h"

class MeetingPaneSwitch final : public ModelState {
public:
    explicit MeetingPaneSwitch(QObject* parent = nullptr) : ModelState(parent) {}

    Published<bool> meetingImportOpen{*this, false};
    Published<bool> meetingSuggestionsOpen{*this, false};
};
