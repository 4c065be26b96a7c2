#pragma once
// The suggestions pane's share of the model: the engine's open merge suggestions, split into
// those the engine would merge by itself and those it leaves to the user, and the user's answers,
// whose verb follows the engine's mode. Overlapping calls all write in the order they finish; the
// loading flag and the answer in progress count their calls.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/counted_flag.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/helper_task.h"
#include "controller/meetings/library_detail_state.h"
#include "controller/meetings/meeting_engine_state.h"
#include "controller/meetings/meeting_pane_switch.h"
#include "controller/meetings/merge_actions_state.h"
#include "controller/core/model_state.h"
#include "models/meetings/meeting_suggestion.h"

class MeetingSuggestionsState final : public ModelState {
public:
    MeetingSuggestionsState(const ControllerServices& services, MeetingPaneSwitch& panes,
                            LibraryDetailState& libraryDetail, MeetingEngineState& engine,
                            MergeActionsState& mergeActions, QObject* parent = nullptr);

    // Every suggestion of the last reply, in reply order.
    Published<QList<MeetingSuggestion>> meetingSuggestions{*this, {}};
    // The last reply's "routeState" as sent ("ready" when it had none); none after a failed load.
    Published<std::optional<QString>> meetingSuggestionsState{*this, std::nullopt};
    Published<bool> meetingSuggestionsLoading{*this, false};
    Published<std::optional<QString>> meetingSuggestionsError{*this, std::nullopt};
    // The suggestion whose answer is being sent; the pane disables every answer meanwhile.
    Published<std::optional<QString>> decidingSuggestion{*this, std::nullopt};

    // The Activity window shows the suggestions pane while this holds.
    bool meetingSuggestionsRouteActive() const;
    // The open suggestions, newest "at" first (compared as text); equal ones keep reply order.
    QList<MeetingSuggestion> pendingMeetingSuggestions() const;
    QList<MeetingSuggestion> wouldMergeSuggestions() const;
    QList<MeetingSuggestion> undecidedSuggestions() const;
    // The verb an agreeing or disagreeing answer sends under the engine's present mode.
    QString answerSubcommand(bool agree) const;

    // Closes the import pane and the library's open meeting, opens this pane, clears its error and
    // starts a load that nothing cancels.
    void openMeetingSuggestions();
    // Closes the pane and forgets its error and the answer in progress at once; running loads and
    // answers go on and still store, but do not show the pane again until it is opened.
    void closeMeetingSuggestions();
    // The engine status first (its mode names the answers), then "meeting-suggestions --state open" (60 s).
    void loadMeetingSuggestions(std::function<void()> done = {}, HelperTask task = {});
    // Sends the answer (120 s), then reloads the suggestions and the merge actions.
    void decideSuggestion(const MeetingSuggestion& suggestion, bool agree, std::function<void()> done = {});

private:
    const ControllerServices& services_;
    MeetingPaneSwitch& panes_;
    LibraryDetailState& libraryDetail_;
    MeetingEngineState& engine_;
    MergeActionsState& mergeActions_;
    CountedFlag suggestionsLoading_{meetingSuggestionsLoading};
    // Answers running; decidingSuggestion clears when the last ends (or at once on close).
    int answersRunning_ = 0;
    HelperCallGroup calls_;
};
