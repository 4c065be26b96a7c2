// The open check, the clock, the kept helper runs and the pending turn of the coding-session chat.
#include "controller/sessions/session_chat_context.h"

#include "controller/sessions/session_list_state.h"

SessionChatContext::~SessionChatContext() {
    for (const HelperCall& call : calls_) call.cancel();
}

bool SessionChatContext::isOpen(const ClaudeSession& row) const {
    return list_.openClaudeRow.get() && list_.openClaudeRow.get()->id == row.id;
}

double SessionChatContext::nowSeconds() const {
    return static_cast<double>(services_.clock.now().toMSecsSinceEpoch()) / 1000.0;
}

HelperCall SessionChatContext::runHelper(const QStringList& arguments, double timeoutSeconds,
                                         std::optional<QByteArray> input, HelperCompletionHandler completion) {
    HelperRequest request(arguments, timeoutSeconds, std::move(input));
    HelperCall call = services_.helper.run(request, &owner_, std::move(completion));
    keep(call);
    return call;
}

void SessionChatContext::keep(const HelperCall& call) {
    // Finished runs are dropped as new ones start, so the list stays as long as the runs in flight.
    calls_.removeIf([](const HelperCall& kept) { return kept.isFinished(); });
    calls_.append(call);
}

void SessionChatContext::persistPendingTurn(const SessionChatPendingTurn& turn) {
    pendingTurn_ = turn;
    services_.preferences.setData(pendingTurnKey, turn.encode());
}

void SessionChatContext::clearPendingTurn() {
    pendingTurn_.reset();
    services_.preferences.remove(pendingTurnKey);
}
