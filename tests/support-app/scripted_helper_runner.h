#pragma once
// A HelperRunner for tests of the app's logic: it records every call and holds it open until the
// test sends progress and completes it, in any order; subcommands may also be answered
// automatically. Deliveries follow the same rules as the real client (context guard, one result,
// cancellation), because both go through HelperCallState.

#include <QList>
#include <QMap>
#include <memory>

#include "helper_client/helper_runner.h"

class ScriptedHelperRunner final : public HelperRunner {
public:
    struct Call {
        HelperRequest request;
        std::shared_ptr<HelperCallState> state;
    };

    HelperCall run(const HelperRequest& request, QObject* context, HelperCompletionHandler completion,
                   HelperProgressHandler progress = {}) override;

    // Calls of this subcommand from now on complete with this result on the next event-loop pass.
    void replyAutomatically(const QString& subcommand, const HelperResult& result);

    qsizetype callCount() const { return calls_.size(); }
    const HelperRequest& request(qsizetype index) const { return calls_.at(index).request; }
    bool isCancelled(qsizetype index) const { return calls_.at(index).state->isCancelled(); }
    bool isFinished(qsizetype index) const { return calls_.at(index).state->isFinished(); }

    // Delivered at once, on the calling (main) thread.
    void sendProgress(qsizetype index, const QString& line);
    void complete(qsizetype index, const HelperResult& result);

    // A successful reply with these details and message.
    static HelperResult success(const JSONObject& details = {}, const QString& message = {});

private:
    QList<Call> calls_;
    QMap<QString, HelperResult> automaticReplies_;
};
