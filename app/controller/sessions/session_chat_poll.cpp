// Following a sent turn to its end: one pass every 2 seconds while the turn is young, every 10
// after, until the server settles it, the ceiling passes, or too many passes in a row got no real
// answer. Ages count from the send on the wall clock, so a sleeping machine cannot stretch them.
#include "controller/sessions/session_chat_state.h"

#include "controller/sessions/session_list_state.h"

void SessionChatState::stopChatPoll() {
    ++pollGeneration_;
    pollTimer_.cancel();
    pollCall_.cancel();
    pollCall_ = HelperCall();
}

void SessionChatState::startChatPoll(const ClaudeSession& row, const SessionChatPendingTurn& turn) {
    stopChatPoll();
    unansweredPasses_ = 0;
    chatPolling.set(true);
    schedulePollStep(row, turn, pollGeneration_);
}

void SessionChatState::schedulePollStep(const ClaudeSession& row, const SessionChatPendingTurn& turn,
                                        quint64 generation) {
    if (generation != pollGeneration_) return;
    const double age = nowSeconds() - turn.sentAt;
    if (age > chatPollCeiling) {
        appendMessage(SessionChatMessage::Role::status, ceilingSentence);
        chatPolling.set(false);
        clearPendingTurn();
        return;
    }
    pollTimer_ = services_.timers.schedule(age < 30 ? 2 : 10, this, [this, row, turn, generation] {
        if (generation == pollGeneration_) pollChatTurnOnce(row, turn, generation);
    });
}

void SessionChatState::pollChatTurnOnce(const ClaudeSession& row, const SessionChatPendingTurn& turn,
                                        quint64 generation) {
    // Kept by value: the completion outlives the timer action that holds the turn.
    const auto turnStillPending = [this, clientTurnId = turn.clientTurnId] {
        return chatPendingTurn_ && chatPendingTurn_->clientTurnId == clientTurnId;
    };
    if (!isOpen(row) || !turnStillPending()) {
        chatPolling.set(false);
        return;
    }
    pollCall_ = runHelper({QStringLiteral("session-chat-turn"), QStringLiteral("--binding-id"), turn.bindingId,
                           QStringLiteral("--client-turn-id"), turn.clientTurnId},
                          20, std::nullopt, [this, row, turn, generation, turnStillPending](const HelperResult& result) {
                              if (result.wasCancelled() || generation != pollGeneration_) return;
                              if (!isOpen(row)) {
                                  chatPolling.set(false);
                                  return;
                              }
                              // Runs that failed and server answers other than 200 count toward
                              // giving up; a 404 (the server may not have registered the turn yet)
                              // neither counts nor resets, and a helper that reports no status is
                              // taken at its word.
                              bool counted = !result.succeeded();
                              bool realAnswer = false;
                              if (result.succeeded()) {
                                  const JSONObject& details = result.response().details;
                                  const QString state = details.value(QStringLiteral("state"))
                                                            .stringValue()
                                                            .value_or(QStringLiteral("pending"));
                                  if (state == QLatin1String("completed")) {
                                      chatPolling.set(false);
                                      finishChatTurn(row, [] {});
                                      return;
                                  }
                                  if (state == QLatin1String("refused") || state == QLatin1String("ambiguous")) {
                                      chatPolling.set(false);
                                      chatRefusal.set(details.value(QStringLiteral("reasonCopy"))
                                                          .stringValue()
                                                          .value_or(turnDidNotLandSentence));
                                      clearPendingTurn();
                                      return;
                                  }
                                  if (!details.contains(QStringLiteral("http"))) {
                                      realAnswer = true;
                                  } else {
                                      const qint64 http =
                                          details.value(QStringLiteral("http")).intValue().value_or(0);
                                      realAnswer = http == 200;
                                      counted = http != 200 && http != 404;
                                  }
                              }
                              if (realAnswer) unansweredPasses_ = 0;
                              if (counted) ++unansweredPasses_;
                              if (unansweredPasses_ >= unansweredPassLimit) {
                                  // The turn stays pending, so Retry resends it under its own id.
                                  chatPolling.set(false);
                                  chatRefusal.set(ceilingSentence);
                                  chatRetryAvailable.set(true);
                                  return;
                              }
                              if (!turnStillPending()) {
                                  chatPolling.set(false);
                                  return;
                              }
                              schedulePollStep(row, turn, generation);
                          });
}

void SessionChatState::finishChatTurn(const ClaudeSession& row, Done done) {
    clearPendingTurn();
    runHelper({QStringLiteral("session-chat-reply"), QStringLiteral("--provider"), row.provider,
               QStringLiteral("--session-id"), row.sessionId},
              20, std::nullopt, [this, row, done](const HelperResult& result) {
                  if (result.wasCancelled() || !isOpen(row)) return done();
                  const QString reply = result.succeeded() ? result.response()
                                                                 .details.value(QStringLiteral("reply"))
                                                                 .stringValue()
                                                                 .value_or(QString())
                                                           : QString();
                  if (reply.isEmpty())
                      appendMessage(SessionChatMessage::Role::status, completedSentence);
                  else
                      appendMessage(SessionChatMessage::Role::assistant, reply);
                  refreshChatTranscript();
                  done();
              });
}
