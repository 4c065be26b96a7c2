#pragma once
// The merge engine's actions and their undo: the known actions, the one undo preview slot (a dry
// run whose hash the apply sends back, for one action or for all merges), retrying an action and
// copying its diagnostics. Overlapping calls all write in the order they finish; the loading and
// busy flags count their calls.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/counted_flag.h"
#include "controller/core/helper_call_group.h"
#include "controller/meetings/library_detail_state.h"
#include "controller/meetings/meeting_engine_state.h"
#include "controller/meetings/meeting_library_state.h"
#include "controller/core/model_state.h"
#include "models/meetings/library_meeting.h"
#include "models/meetings/merge_action.h"

class MergeActionsState final : public ModelState {
public:
    MergeActionsState(const ControllerServices& services, MeetingEngineState& engine,
                      MeetingLibraryState& meetingLibrary, LibraryDetailState& libraryDetail,
                      QObject* parent = nullptr);

    Published<QList<MergeAction>> mergeActions{*this, {}};
    // While a list or single-action load runs.
    Published<bool> mergeActionsLoading{*this, false};
    Published<std::optional<QString>> mergeActionsError{*this, std::nullopt};
    // The one dry-run answer awaiting the user's decision, for one action or (empty id) all merges.
    Published<std::optional<MergeRevertPreview>> mergeRevertPreview{*this, std::nullopt};
    // While a preview, an apply or a retry runs.
    Published<bool> mergeRevertBusy{*this, false};
    // The one-line outcome of the last preview, apply, retry or copy.
    Published<std::optional<QString>> mergeRevertNote{*this, std::nullopt};

    // The loaded action that made the meeting; none for a meeting no merge made. Calls nothing.
    std::optional<MergeAction> mergeAction(const std::optional<LibraryMeeting>& meeting) const;
    // The server has the route and something is merged: counted, reported as remaining, or listed.
    bool canRevertAllMerges() const;

    // "meeting-actions --limit 100" (40 s): replaces the list (a refused or route-absent reply
    // empties it without a word); a failure keeps it.
    void loadMergeActions(std::function<void()> done = {});
    // "meeting-action --id <id>" (30 s), only for a non-empty id that is not listed yet.
    void loadMergeAction(const QString& id, std::function<void()> done = {});
    // The dry run (120 s) of one action's undo, or of all merges' for an empty id.
    void previewMergeRevert(const QString& actionId, std::function<void()> done = {});
    void previewRevertAllMerges(std::function<void()> done = {});
    // Forgets the preview and the note; sends nothing.
    void cancelMergeRevert();
    // Sends the stored preview's hash (300 s), then reloads the actions, the engine status, the
    // open meeting and the month, in that order. A failed run keeps the preview for another try.
    void applyMergeRevert(std::function<void()> done = {});
    // "meeting-action-retry --id <id>" (90 s), then the actions and the engine status.
    void retryMergeAction(const MergeAction& action, std::function<void()> done = {});
    // Puts the action's diagnostics on the clipboard and says so.
    void copyMergeDiagnostics(const MergeAction& action);

    static inline const QString diagnosticsCopiedNote = QStringLiteral("Diagnostics copied.");

private:
    void runMergeCall(const QStringList& arguments, double timeoutSeconds, HelperCompletionHandler completion);
    // Removes every action with the id and appends it at the end.
    void replaceMergeAction(const MergeAction& action);
    void reloadAfterApply(std::function<void()> done);

    const ControllerServices& services_;
    MeetingEngineState& engine_;
    MeetingLibraryState& meetingLibrary_;
    LibraryDetailState& libraryDetail_;
    CountedFlag actionsLoading_{mergeActionsLoading};
    CountedFlag revertBusy_{mergeRevertBusy};
    HelperCallGroup calls_;
};
