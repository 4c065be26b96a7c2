#pragma once
// The user's actions on retained meeting captures: recover one unsaved capture, save one or every
// still-open capture, and recover them all. The single and save-all actions run one at a time
// (orphanBusy) beside the model's foreground operations; recover-all is a foreground operation.

#include <QString>
#include <QStringList>

#include "controller/status/capture_health_state.h"
#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"
#include "controller/status/operation_runner.h"
#include "controller/status/status_refresh.h"

class CaptureActions final : public ModelState {
public:
    CaptureActions(const ControllerServices& services, CoreState& core, CaptureHealthState& captureHealth,
                   StatusRefresh& statusRefresh, OperationRunner& operations, QObject* parent = nullptr);

    // One recovery or save started here is running.
    Published<bool> orphanBusy{*this, false};

    // Each of the three is ignored, without a word, for an empty id, while the model is busy or
    // while another of them runs. The outcome becomes the notice or the error; the capture lists
    // are reloaded either way, and the status after a success.
    void recoverOrphan(const QString& sessionId);
    void saveStranded(const QString& sessionId);
    void saveAllStranded();
    // "meeting-orphan-recover-all" as a foreground operation, with its progress lines.
    void recoverAllOrphans();

private:
    void runGuarded(const QStringList& arguments);

    const ControllerServices& services_;
    CoreState& core_;
    CaptureHealthState& captureHealth_;
    StatusRefresh& statusRefresh_;
    OperationRunner& operations_;
    HelperCallGroup calls_;
};
