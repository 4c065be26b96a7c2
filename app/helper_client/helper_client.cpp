// Starts each helper run on its own worker thread and hands its progress and result to the main
// thread. Workers post to this object by run identifier and never touch a caller's state.
#include "helper_client/helper_client.h"

#include <QMetaObject>
#include <system_error>

#include "helper_client/helper_process_cancellation.h"
#include "helper_client/helper_process_run.h"

HelperClient::HelperClient(HelperClientOptions options, QObject* parent)
    : QObject(parent),
      executableOverride_(std::move(options.executableOverride)),
      outputLimit_(options.outputLimit),
      locations_(options.locations.value_or(HelperLocations::forThisApplication())),
      clock_(options.clock ? *options.clock : Clock::system()) {}

HelperClient::~HelperClient() {
    // Every run is told to stop before the first join, so the helpers wind down side by side and
    // the wait is about that of the slowest, not the sum of all.
    signalRunsToStop();
    for (auto& [runId, run] : runs_) run.worker.join();
    // Whatever the workers posted is discarded with this object.
}

void HelperClient::signalRunsToStop() {
    for (auto& [runId, run] : runs_) run.cancellation->cancel();
}

HelperCall HelperClient::run(const HelperRequest& request, QObject* context, HelperCompletionHandler completion,
                             HelperProgressHandler progress) {
    auto call = std::make_shared<HelperCallState>(context, std::move(completion), std::move(progress));
    const std::optional<QString> executable = locations_.chooseExecutable(executableOverride_, request.preferStable);
    if (!executable) {
        // Queued instead of called directly, so the completion never runs before the caller has
        // its handle.
        deliverLater(call, HelperClientError::helperMissing());
        return HelperCall(call);
    }

    const quint64 runId = nextRunId_++;
    auto cancellation = std::make_shared<HelperProcessCancellation>();
    // The callback runs on the worker, so it only posts the line and the run identifier. Lines and
    // result go through the same event queue to the same object, which keeps every line ahead of
    // the result.
    HelperProcessRun processRun{*executable, request, outputLimit_, &clock_,
                                [this, runId](const QString& line) {
                                    QMetaObject::invokeMethod(
                                        this, [this, runId, line] { deliverProgress(runId, line); },
                                        Qt::QueuedConnection);
                                }};
    try {
        // The worker shares ownership of the cancellation, which therefore stays valid for as long
        // as either side needs it.
        std::thread worker([this, runId, cancellation, processRun = std::move(processRun)] {
            const HelperResult result = runHelperProcess(processRun, *cancellation);
            QMetaObject::invokeMethod(
                this, [this, runId, result] { finishRun(runId, result); }, Qt::QueuedConnection);
        });
        // The worker may finish before this entry exists. That does no harm, because its finishRun
        // is queued and cannot run until control is back in the event loop.
        runs_.emplace(runId, ActiveRun{call, cancellation, std::move(worker)});
    } catch (const std::system_error& failure) {
        deliverLater(call, HelperClientError::systemCallFailed(QStringLiteral("pthread_create"), failure.code().value()));
        return HelperCall(call);
    }
    call->setCancelHook([cancellation] { cancellation->cancel(); });
    return HelperCall(call);
}

void HelperClient::deliverProgress(quint64 runId, const QString& line) {
    const auto found = runs_.find(runId);
    if (found != runs_.end()) found->second.call->deliverProgress(line);
}

void HelperClient::finishRun(quint64 runId, const HelperResult& result) {
    const auto found = runs_.find(runId);
    if (found == runs_.end()) return;
    found->second.worker.join();  // it has posted its last message and is ending
    // The call is copied and the entry erased before delivery, because the handler may start
    // another run, which changes the map, or destroy this client.
    const std::shared_ptr<HelperCallState> call = found->second.call;
    runs_.erase(found);
    call->deliverResult(result);
}

// Posted to this object, so an answer still waiting when the client is destroyed is dropped. The
// lambda keeps the call alive until then.
void HelperClient::deliverLater(const std::shared_ptr<HelperCallState>& call, const HelperResult& result) {
    QMetaObject::invokeMethod(this, [call, result] { call->deliverResult(result); }, Qt::QueuedConnection);
}
