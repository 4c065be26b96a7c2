// Recording, holding and completing scripted helper calls.
#include "support-app/scripted_helper_runner.h"

#include <QTimer>

namespace {

// Posted, so that no result ever arrives before run() has returned.
void deliverSoon(const std::shared_ptr<HelperCallState>& state, const HelperResult& result) {
    // The lambda holds its own shared pointer, so the state lives until the event loop delivers
    // the result, even if the caller has dropped the call.
    QTimer::singleShot(0, [state, result] { state->deliverResult(result); });
}

}  // namespace

HelperCall ScriptedHelperRunner::run(const HelperRequest& request, QObject* context,
                                     HelperCompletionHandler completion, HelperProgressHandler progress) {
    auto state = std::make_shared<HelperCallState>(context, std::move(completion), std::move(progress));
    // The hook is handed to the state itself; a shared pointer in it would make the state keep
    // itself alive.
    std::weak_ptr<HelperCallState> weakState = state;
    state->setCancelHook([weakState] {
        if (auto cancelled = weakState.lock()) deliverSoon(cancelled, HelperClientError::cancelled());
    });
    // Automatically answered calls are recorded too, so an index is the call's place among the
    // runs, counted from 0.
    calls_.append({request, state});
    const auto automatic = automaticReplies_.constFind(request.subcommand());
    if (automatic != automaticReplies_.constEnd()) deliverSoon(state, *automatic);
    return HelperCall(state);
}

void ScriptedHelperRunner::replyAutomatically(const QString& subcommand, const HelperResult& result) {
    // A second reply for the same subcommand replaces the first. Calls already held open stay
    // open, since run() alone looks replies up.
    automaticReplies_.insert(subcommand, result);
}

void ScriptedHelperRunner::sendProgress(qsizetype index, const QString& line) {
    calls_.at(index).state->deliverProgress(line);
}

void ScriptedHelperRunner::complete(qsizetype index, const HelperResult& result) {
    // Unlike automatic replies this is not posted: the state gets the result before complete()
    // returns. The index must be below callCount().
    calls_.at(index).state->deliverResult(result);
}

HelperResult ScriptedHelperRunner::success(const JSONObject& details, const QString& message) {
    return HelperResponse{true, message, details};
}
