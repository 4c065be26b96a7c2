#pragma once
// Rebuilding the knowledge index and following the build: after the server accepts it, the
// status is reloaded every 2 seconds (on the timer source) until a receipt newer than the one seen
// before the request says "done" or "failed", for at most 300 seconds of monotonic uptime, so a
// change of the wall clock neither ends nor stretches the wait. A newer request or a stop ends the
// following at once; it then changes nothing more.

#include <QString>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/memories/knowledge_graph_state.h"
#include "controller/core/model_state.h"

class GraphIndexBuildState final : public ModelState {
public:
    static constexpr double helperTimeout = 30;
    static constexpr double pollSeconds = 2;
    static constexpr double followSeconds = 300;
    static inline const QString rebuiltNote = QStringLiteral("Index rebuilt");
    static inline const QString failedNote = QStringLiteral("Index build failed");
    static inline const QString timedOutNote =
        QStringLiteral("Still building after 5 minutes. Refresh the Sync card later.");
    static inline const QString stoppedNote =
        QStringLiteral("Not following the build any more. Refresh the Sync card to see where it is.");

    GraphIndexBuildState(const ControllerServices& services, KnowledgeGraphState& graph, QObject* parent = nullptr);
    ~GraphIndexBuildState() override;

    // "starting", "running" and "already_running" are in flight; "done", "failed" and "unknown"
    // are final. Absent until the first request.
    Published<std::optional<QString>> graphBuildState{*this, std::nullopt};
    Published<std::optional<QString>> graphBuildNote{*this, std::nullopt};

    // Requests a build and follows it, ending any build being followed.
    void buildGraphIndex();
    // Stops following; a build still in flight is then "unknown" with a note to refresh later.
    void stopGraphBuildPoll();

private:
    bool isCurrent(quint64 run) const { return run == run_; }
    void cancelRun();
    void schedulePass(quint64 run, std::optional<qint64> previousSequence, double deadline);
    void checkReceipt(quint64 run, std::optional<qint64> previousSequence, double deadline);

    const ControllerServices& services_;
    KnowledgeGraphState& graph_;
    quint64 run_ = 0;
    HelperCall call_;
    TimerHandle pause_;
};
