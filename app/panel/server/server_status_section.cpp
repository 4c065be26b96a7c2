// Reading the card's inputs from the model's feature states, and running the card's and the
// controls' buttons on them.
#include "panel/server/server_status_section.h"

namespace server_status_section {

// Connects the model to the descriptions the panel draws. Two functions copy the current values of
// the model's states into plain input structs, which the card and the controls are then built
// from. The two run overloads go the other way and carry out a clicked action on the model. They
// return a confirmation for the actions that must be asked about first and nothing for those
// already passed on, so a caller that drops the result loses the question.
StatusCardInputs statusCardInputs(ControllerModel& model) {
    const CaptureHealthState& captures = model.captureHealth();
    StatusCardInputs inputs;
    inputs.status = model.core().status.get();
    inputs.busy = model.core().busy();
    inputs.meetingAudio = captures.meetingAudio.get();
    inputs.meetingAlertsOff = captures.meetingAlertsOff.get();
    // The stored value is decoded first and then narrowed to the recoverable captures; the
    // stranded list below is used as decoded.
    inputs.recoverableOrphans = OrphanCapture::recoverableAmong(OrphanCapture::decodeList(captures.orphanCaptures.get()));
    inputs.strandedCaptures = StrandedCapture::decodeList(captures.strandedCaptures.get());
    inputs.orphanBusy = model.captureActions().orphanBusy.get();
    // The time is read once here and passed as data, so everything built from these inputs can
    // share the same moment.
    inputs.now = model.clock().now();
    inputs.doctorChecks = model.core().doctorChecks.get();
    return inputs;
}

ServerControlsInputs serverControlsInputs(ControllerModel& model) {
    const CoreState& core = model.core();
    // Filled by position, so the order must follow the members of ServerControlsInputs: status,
    // busy, operationProgress.
    return ServerControlsInputs{core.status.get(), core.busy(), core.operationProgress.get()};
}

std::optional<PanelConfirmation> run(ControllerModel& model, const StatusCardAction& action) {
    using Kind = StatusCardAction::Kind;
    // The confirm kinds return before anything is done to the model. The others act and break to
    // the empty result at the end.
    switch (action.kind) {
    case Kind::confirmClearStrandedVideoUploads:
        return PanelConfirmation::clearStrandedVideoUploads;
    case Kind::confirmRecoverAllOrphans:
        return PanelConfirmation::recoverAllOrphans;
    case Kind::confirmSaveAllStranded:
        return PanelConfirmation::saveAllStranded;
    case Kind::openNotificationSettings:
        model.desktopActions().openNotificationSettings();
        break;
    case Kind::runMeetingSyncNow:
        model.operations().perform(QStringLiteral("meeting-sync-now"));
        break;
    case Kind::recoverOrphan:
        model.captureActions().recoverOrphan(action.sessionId);
        break;
    case Kind::saveStranded:
        model.captureActions().saveStranded(action.sessionId);
        break;
    }
    return std::nullopt;
}

std::optional<PanelConfirmation> run(ControllerModel& model, ServerControlAction action) {
    OperationRunner& operations = model.operations();
    switch (action) {
    case ServerControlAction::confirmLegacyRestart:
        // Differs from restart below only in asking first; leadingButtons chooses between the two.
        return PanelConfirmation::legacyRestart;
    case ServerControlAction::confirmInstallManaged:
        return PanelConfirmation::installManaged;
    case ServerControlAction::restart:
        operations.perform(QStringLiteral("restart"));
        break;
    case ServerControlAction::stop:
        operations.perform(QStringLiteral("stop"));
        break;
    case ServerControlAction::start:
        operations.perform(QStringLiteral("start"));
        break;
    case ServerControlAction::update:
        operations.perform(QStringLiteral("update"));
        break;
    case ServerControlAction::installServer:
        operations.installCurrentRelease();
        break;
    case ServerControlAction::adoptSafely:
        operations.installLatestManagedFromLegacy();
        break;
    case ServerControlAction::manageInPlace:
        // The operation's name is not the enumerator's: manageInPlace runs "adopt-in-place".
        operations.perform(QStringLiteral("adopt-in-place"));
        break;
    }
    return std::nullopt;
}

}  // namespace server_status_section
