// Requesting a knowledge index build and following it to its end.
#include "controller/memories/graph_index_build_state.h"

namespace {

// An absent state counts as not in flight. The timeout and the stop both ask this before writing
// "unknown", so neither overwrites a "done" or "failed" already reached.
bool isGraphBuildInFlight(const std::optional<QString>& state) {
    return state && (*state == QLatin1String("starting") || *state == QLatin1String("running") ||
                     *state == QLatin1String("already_running"));
}

}  // namespace

GraphIndexBuildState::GraphIndexBuildState(const ControllerServices& services, KnowledgeGraphState& graph,
                                           QObject* parent)
    : ModelState(parent), services_(services), graph_(graph) {}

GraphIndexBuildState::~GraphIndexBuildState() {
    pause_.cancel();
    call_.cancel();
}

void GraphIndexBuildState::cancelRun() {
    // The counter moves before the cancels, so a callback that still arrives from the old run
    // fails isCurrent and changes nothing.
    ++run_;
    pause_.cancel();
    call_.cancel();
    call_ = HelperCall();
}

void GraphIndexBuildState::buildGraphIndex() {
    cancelRun();
    graphBuildState.set(QStringLiteral("starting"));
    graphBuildNote.set(std::nullopt);
    const quint64 run = run_;
    std::optional<qint64> previousSequence;
    // The baseline must be read before the request goes out. Without a loaded status or a build in
    // it, it stays empty and the first receipt found counts as newer.
    if (graph_.graphStatus.get() && graph_.graphStatus->value().build)
        previousSequence = graph_.graphStatus->value().build->buildSeq;
    HelperRequest request(QStringList{QStringLiteral("context-graph-index-build")}, helperTimeout);
    call_ = services_.helper.run(request, this, [this, run, previousSequence](const HelperResult& result) {
        if (!isCurrent(run)) return;
        if (!result.succeeded()) {
            graphBuildState.set(QStringLiteral("failed"));
            graphBuildNote.set(result.error().errorDescription());
            return;
        }
        const bool alreadyRunning =
            result.response().details.value(QStringLiteral("already_running")).boolValue().value_or(false);
        graphBuildState.set(alreadyRunning ? QStringLiteral("already_running") : QStringLiteral("running"));
        graphBuildNote.set(result.response().message);
        // The deadline is fixed once and handed unchanged from pass to pass: accepted at uptime
        // 1000, the following ends at 1300 however long the loads take.
        schedulePass(run, previousSequence, services_.clock.uptime() + followSeconds);
    });
}

void GraphIndexBuildState::schedulePass(quint64 run, std::optional<qint64> previousSequence, double deadline) {
    // Tested only before a pause starts, so a pass scheduled at 1299 still makes its check at
    // about 1301 and ends after it.
    if (services_.clock.uptime() >= deadline) {
        if (isGraphBuildInFlight(graphBuildState.get())) {
            graphBuildState.set(QStringLiteral("unknown"));
            graphBuildNote.set(timedOutNote);
        }
        return;
    }
    pause_ = services_.timers.schedule(pollSeconds, this, [this, run, previousSequence, deadline] {
        if (!isCurrent(run)) return;
        // The next pause starts only from checkReceipt, once this load has ended, so the passes of
        // one run never overlap.
        call_ = graph_.loadGraphStatus(
            [this, run, previousSequence, deadline] { checkReceipt(run, previousSequence, deadline); });
    });
}

void GraphIndexBuildState::checkReceipt(quint64 run, std::optional<qint64> previousSequence, double deadline) {
    if (!isCurrent(run)) return;
    call_ = HelperCall();
    const std::optional<GraphStatus>& status = graph_.graphStatus.get();
    // After a failed load this is still the earlier status, so the failure just leads to another
    // pass.
    const std::optional<IndexBuildReceipt> receipt = status ? status->build : std::nullopt;
    // A receipt no newer than the one seen before the request is the old build's.
    const bool newer = receipt && !(previousSequence && receipt->buildSeq && *receipt->buildSeq <= *previousSequence);
    // With sequence 7 seen before the request, a "done" receipt numbered 7 is passed over and one
    // numbered 8 is accepted. If either number is missing, the receipt counts as newer.
    if (newer && receipt->state == QLatin1String("done")) {
        graphBuildState.set(QStringLiteral("done"));
        graphBuildNote.set(rebuiltNote);
        return;
    }
    if (newer && receipt->state == QLatin1String("failed")) {
        graphBuildState.set(QStringLiteral("failed"));
        graphBuildNote.set(receipt->error.value_or(failedNote));
        return;
    }
    schedulePass(run, previousSequence, deadline);
}

void GraphIndexBuildState::stopGraphBuildPoll() {
    // Only the following ends here; no request to stop the build is sent to the server.
    cancelRun();
    if (isGraphBuildInFlight(graphBuildState.get())) {
        graphBuildState.set(QStringLiteral("unknown"));
        graphBuildNote.set(stoppedNote);
    }
}
