// Listing merge actions, the two-step undo, retries and diagnostics.
#include "controller/meetings/merge_actions_state.h"

#include <algorithm>

#include "models/json/lenient_fields.h"
#include "models/meetings/merge_route_state.h"

// Runs the merge engine's helper commands and publishes what they answer: the action list, one
// undo preview and a one-line note. An undo takes two calls: previewMergeRevert stores the dry
// run, and applyMergeRevert sends its hash back, so an apply without a stored preview does nothing
// but call its callback. After an apply or a retry, whether it succeeded or failed, the list and
// the engine status are loaded again. The busy flag begun for such a call ends only when those
// loads are done.
MergeActionsState::MergeActionsState(const ControllerServices& services, MeetingEngineState& engine,
                                     MeetingLibraryState& meetingLibrary, LibraryDetailState& libraryDetail,
                                     QObject* parent)
    : ModelState(parent),
      services_(services),
      engine_(engine),
      meetingLibrary_(meetingLibrary),
      libraryDetail_(libraryDetail) {}

// The shared way to the helper for this class. The handle of each run is added to calls_, so
// overlapping runs are held side by side and a new one does not replace an older one.
void MergeActionsState::runMergeCall(const QStringList& arguments, double timeoutSeconds,
                                     HelperCompletionHandler completion) {
    const HelperRequest request{arguments, timeoutSeconds};
    calls_.add(services_.helper.run(request, this, std::move(completion)));
}

// Searches only the loaded list, so the answer is also empty when the list has not been loaded yet
// or does not hold the id; loadMergeAction can fetch such an action.
std::optional<MergeAction> MergeActionsState::mergeAction(const std::optional<LibraryMeeting>& meeting) const {
    if (!meeting || !meeting->actionId || meeting->actionId->isEmpty()) return std::nullopt;
    for (const MergeAction& action : mergeActions.get())
        if (action.id == *meeting->actionId) return action;
    return std::nullopt;
}

bool MergeActionsState::canRevertAllMerges() const {
    const MeetingEngineStatus& status = engine_.meetingEngineStatus.get();
    // Comes first because an absent route rules the undo out even when the counts or the listed
    // actions would still say yes.
    if (status.routeAbsent) return false;
    if (status.appliedMergeCount() > 0 || status.mergesRemainApplied) return true;
    const QList<MergeAction>& actions = mergeActions.get();
    // Asked last: one revertible action in the list is enough, even when the status counts no
    // applied merge.
    return std::any_of(actions.cbegin(), actions.cend(), [](const MergeAction& action) { return action.isRevertible(); });
}

void MergeActionsState::replaceMergeAction(const MergeAction& action) {
    QList<MergeAction> actions = mergeActions.get();
    // Removing before appending leaves one entry for the id, and a replaced action moves to the
    // end: A, B, C with a new A becomes B, C, A.
    actions.removeIf([&](const MergeAction& held) { return held.id == action.id; });
    actions.append(action);
    mergeActions.set(std::move(actions));
}

void MergeActionsState::loadMergeActions(std::function<void()> done) {
    // Ended once in the completion, on success and on failure. With two overlapping loads the flag
    // stays on until the second one has ended.
    actionsLoading_.begin();
    runMergeCall({QStringLiteral("meeting-actions"), QStringLiteral("--limit"), QStringLiteral("100")}, 40.0,
                 [this, done = std::move(done)](const HelperResult& result) {
                     if (result.succeeded()) {
                         mergeActions.set(lenient_fields::decodeEach<MergeAction>(
                             result.response().details.value(QStringLiteral("actions"))));
                         mergeActionsError.set(std::nullopt);
                     } else {
                         mergeActionsError.set(result.error().errorDescription());
                     }
                     actionsLoading_.end();
                     // Runs after a failure too, once the list, the error and the flag are
                     // settled. reloadAfterApply and retryMergeAction hang their next step on it,
                     // so skipping it would leave their busy flag on.
                     if (done) done();
                 });
}

void MergeActionsState::loadMergeAction(const QString& id, std::function<void()> done) {
    const QList<MergeAction>& actions = mergeActions.get();
    const bool listed =
        std::any_of(actions.cbegin(), actions.cend(), [&](const MergeAction& action) { return action.id == id; });
    // Nothing is sent for an empty id or a listed action, but done still runs, and here it runs
    // before the method returns.
    if (id.isEmpty() || listed) {
        if (done) done();
        return;
    }
    actionsLoading_.begin();
    runMergeCall({QStringLiteral("meeting-action"), QStringLiteral("--id"), id}, 30.0,
                 [this, done = std::move(done)](const HelperResult& result) {
                     // A run that succeeded is not enough: the reply also carries a route state,
                     // and unless that is ready, its message becomes the error and no action is
                     // read from it.
                     if (!result.succeeded()) {
                         mergeActionsError.set(result.error().errorDescription());
                     } else if (const HelperResponse& reply = result.response();
                                merge_route_state::ofDetails(reply.details) != MergeRouteState::ready) {
                         mergeActionsError.set(reply.message);
                     } else {
                         if (const std::optional<MergeAction> action =
                                 MergeAction::decode(reply.details.value(QStringLiteral("action"))))
                             replaceMergeAction(*action);
                         mergeActionsError.set(std::nullopt);
                     }
                     actionsLoading_.end();
                     if (done) done();
                 });
}

namespace {

// The undo subcommand for one action, or for all merges when the id is empty.
QStringList mergeRevertArguments(const QString& actionId) {
    if (actionId.isEmpty()) return {QStringLiteral("meeting-actions-revert-all")};
    return {QStringLiteral("meeting-action-revert"), QStringLiteral("--id"), actionId};
}

}  // namespace

void MergeActionsState::previewMergeRevert(const QString& actionId, std::function<void()> done) {
    revertBusy_.begin();
    // Preview and apply build their command from the same arguments and differ in the ending:
    // --dry-run here, --preview-hash with the stored hash in applyMergeRevert.
    runMergeCall(mergeRevertArguments(actionId) << QStringLiteral("--dry-run"), 120.0,
                 [this, actionId, done = std::move(done)](const HelperResult& result) {
                     if (!result.succeeded()) {
                         // A failed dry run also drops the preview held from before, so
                         // applyMergeRevert has nothing to send until another dry run succeeds.
                         mergeRevertPreview.set(std::nullopt);
                         mergeRevertNote.set(result.error().errorDescription());
                     } else {
                         const HelperResponse& reply = result.response();
                         const MergeRouteState route = merge_route_state::ofDetails(reply.details);
                         std::optional<MergeRevertPreview> preview;
                         // Either route state counts as an answer; with another one the preview
                         // stays empty. The id is handed to decode because applyMergeRevert later
                         // takes it from the preview to rebuild the command.
                         if (route == MergeRouteState::preview || route == MergeRouteState::ready)
                             preview = MergeRevertPreview::decode(reply.details, actionId);
                         // Set even when empty, which removes an older preview. Afterwards either
                         // the preview or the note is present, not both.
                         mergeRevertPreview.set(preview);
                         if (preview)
                             mergeRevertNote.set(std::nullopt);
                         else
                             mergeRevertNote.set(reply.message);
                     }
                     revertBusy_.end();
                     if (done) done();
                 });
}

void MergeActionsState::previewRevertAllMerges(std::function<void()> done) {
    // A default QString is empty, which mergeRevertArguments turns into the revert-all subcommand.
    previewMergeRevert(QString(), std::move(done));
}

void MergeActionsState::cancelMergeRevert() {
    mergeRevertPreview.set(std::nullopt);
    mergeRevertNote.set(std::nullopt);
}

void MergeActionsState::applyMergeRevert(std::function<void()> done) {
    // Without a preview there is no hash to send, so done runs at once and the busy flag and the
    // note stay as they are.
    if (!mergeRevertPreview->has_value()) {
        if (done) done();
        return;
    }
    // Read once: a preview stored or cleared meanwhile does not change what this apply sends.
    const MergeRevertPreview preview = *mergeRevertPreview.get();
    revertBusy_.begin();
    // The id comes from the preview and not from the caller, so the hash goes out with the command
    // it was made for; an empty id applies the undo of all merges.
    runMergeCall(mergeRevertArguments(preview.actionId) << QStringLiteral("--preview-hash") << preview.previewHash,
                 300.0, [this, done = std::move(done)](const HelperResult& result) {
                     if (result.succeeded()) {
                         mergeRevertNote.set(result.response().message);
                         mergeRevertPreview.set(std::nullopt);
                     } else {
                         // The undo may be tried again from the same preview, or cancelled.
                         mergeRevertNote.set(result.error().errorDescription());
                     }
                     // Reloads after a failure as well, because an error such as a timeout does
                     // not tell how much was undone. The busy flag ends in the last callback and
                     // so covers the reloads.
                     reloadAfterApply([this, done] {
                         revertBusy_.end();
                         if (done) done();
                     });
                 });
}

void MergeActionsState::reloadAfterApply(std::function<void()> done) {
    // These lambdas are mutable so that done can be moved from one to the next; in a plain lambda
    // the capture is const and would be copied. Each of them can therefore pass done on only once.
    loadMergeActions([this, done = std::move(done)]() mutable {
        engine_.loadMeetingEngineStatus([this, done = std::move(done)]() mutable {
            // The open row is read only now, after the status came in, so a meeting opened or
            // closed meanwhile is respected. The month load is started right after the open call,
            // with no callback between them, and takes over done.
            if (const std::optional<LibraryMeeting> open = libraryDetail_.openLibraryRow.get())
                libraryDetail_.openLibraryMeeting(*open);
            meetingLibrary_.loadLibraryMeetings(std::move(done));
        });
    });
}

void MergeActionsState::retryMergeAction(const MergeAction& action, std::function<void()> done) {
    revertBusy_.begin();
    runMergeCall({QStringLiteral("meeting-action-retry"), QStringLiteral("--id"), action.id}, 90.0,
                 [this, done = std::move(done)](const HelperResult& result) {
                     if (result.succeeded()) {
                         const HelperResponse& reply = result.response();
                         mergeRevertNote.set(reply.message);
                         // The changed action goes into the list before the full reload, so it
                         // shows without waiting and remains there if that reload fails.
                         if (merge_route_state::ofDetails(reply.details) == MergeRouteState::ready)
                             if (const std::optional<MergeAction> changed =
                                     MergeAction::decode(reply.details.value(QStringLiteral("action"))))
                                 replaceMergeAction(*changed);
                     } else {
                         mergeRevertNote.set(result.error().errorDescription());
                     }
                     // Follows a failed retry too. done is captured by copy because the
                     // surrounding lambda is not mutable and its capture cannot be moved from.
                     loadMergeActions([this, done] {
                         engine_.loadMeetingEngineStatus([this, done] {
                             revertBusy_.end();
                             if (done) done();
                         });
                     });
                 });
}

void MergeActionsState::copyMergeDiagnostics(const MergeAction& action) {
    services_.desktop.clipboard.setPlainText(action.diagnostics());
    // Shares the note with the undo and the retry, so a copy replaces the outcome they last
    // reported.
    mergeRevertNote.set(diagnosticsCopiedNote);
}
