#pragma once
// The one way the app runs kiv-control-helper: each call starts the helper once on a worker
// thread of its own, bounds everything it can produce, and posts progress and the result back to
// the main thread. Calls run in parallel; callers that need one at a time enforce it themselves.

#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "helper_client/helper_limits.h"
#include "helper_client/helper_locations.h"
#include "helper_client/helper_runner.h"
#include "models/time/clock.h"

class HelperProcessCancellation;

struct HelperClientOptions {
    // When set, this executable is run without any check.
    std::optional<QString> executableOverride;
    // The most bytes of standard output one run accepts.
    qint64 outputLimit = helper_limits::maximumOutputBytes;
    // Where the helper copies are looked for; HelperLocations::forThisApplication() when absent.
    std::optional<HelperLocations> locations;
    // The app's clock; Clock::system() when absent.
    const Clock* clock = nullptr;
};

class HelperClient final : public QObject, public HelperRunner {
    Q_OBJECT

public:
    explicit HelperClient(HelperClientOptions options = {}, QObject* parent = nullptr);
    // Cancels the calls still running and waits for their helpers to stop; their callbacks never run.
    ~HelperClient() override;

    HelperCall run(const HelperRequest& request, QObject* context, HelperCompletionHandler completion,
                   HelperProgressHandler progress = {}) override;
    // Asks every helper still running to stop (SIGTERM to its process group) and waits for none:
    // the application ends at once, and its workers end with its process.
    void signalRunsToStop();

private:
    struct ActiveRun {
        std::shared_ptr<HelperCallState> call;
        std::shared_ptr<HelperProcessCancellation> cancellation;
        std::thread worker;
    };

    void deliverProgress(quint64 runId, const QString& line);
    void finishRun(quint64 runId, const HelperResult& result);
    void deliverLater(const std::shared_ptr<HelperCallState>& call, const HelperResult& result);

    const std::optional<QString> executableOverride_;
    const qint64 outputLimit_;
    const HelperLocations locations_;
    const Clock& clock_;
    std::map<quint64, ActiveRun> runs_;
    quint64 nextRunId_ = 0;
};
