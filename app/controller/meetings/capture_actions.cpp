// The guarded capture actions: one helper run without a time limit (the helper bounds its own
// server requests), then the quiet reloads that show what changed.
#include "controller/meetings/capture_actions.h"

CaptureActions::CaptureActions(const ControllerServices& services, CoreState& core, CaptureHealthState& captureHealth,
                               StatusRefresh& statusRefresh, OperationRunner& operations, QObject* parent)
    : ModelState(parent),
      services_(services),
      core_(core),
      captureHealth_(captureHealth),
      statusRefresh_(statusRefresh),
      operations_(operations) {}

void CaptureActions::recoverOrphan(const QString& sessionId) {
    if (sessionId.isEmpty()) return;
    runGuarded({QStringLiteral("meeting-orphan-recover"), QStringLiteral("--session"), sessionId});
}

void CaptureActions::saveStranded(const QString& sessionId) {
    if (sessionId.isEmpty()) return;
    runGuarded({QStringLiteral("meeting-stranded-save"), QStringLiteral("--session"), sessionId});
}

void CaptureActions::saveAllStranded() {
    runGuarded({QStringLiteral("meeting-stranded-save-all")});
}

void CaptureActions::recoverAllOrphans() {
    operations_.perform(QStringLiteral("meeting-orphan-recover-all"));
}

void CaptureActions::runGuarded(const QStringList& arguments) {
    if (core_.busy() || orphanBusy.get()) return;
    orphanBusy.set(true);

    HelperRequest request(arguments, std::nullopt);
    calls_.add(services_.helper.run(request, this, [this](const HelperResult& result) {
        auto finish = [this] { orphanBusy.set(false); };
        if (result.wasCancelled()) {
            finish();
        } else if (result.succeeded()) {
            core_.notice.set(result.response().message);
            captureHealth_.loadOrphans(true, [this, finish] { statusRefresh_.refresh(true, finish); });
        } else {
            // The lists are reloaded so that a capture saved or recovered meanwhile shows as such.
            core_.error.set(result.error().errorDescription());
            captureHealth_.loadOrphans(true, finish);
        }
    }));
}
