// Following a sent turn to its end, and its reply.
#include "controller/sessions/session_chat_poll.h"

#include "controller/sessions/session_chat_state.h"
#include "controller/sessions/session_detail_state.h"
#include "controller/sessions/session_list_state.h"

// The generation moves first, so a timer or answer that still arrives carries an old number and is
// ignored. `chatPolling` is left to the caller, because `start` sets it again at once.
void SessionChatPoll::stop() {
    ++generation_;
    timer_.cancel();
    call_.cancel();
    call_ = HelperCall();
}

// Only one poll runs at a time: the previous one is stopped and its count of unanswered passes
// dropped. The number passed on is the one `stop` has just made, so if the old poll ran as 4, this
// one runs as 5.
void SessionChatPoll::start(const ClaudeSession& row, const SessionChatPendingTurn& turn) {
    stop();
    unansweredPasses_ = 0;
    chat_.chatPolling.set(true);
    schedulePollStep(row, turn, generation_);
}

// Each step either ends the poll at the ceiling or sets one timer. The next step is scheduled only
// once a pass has its answer, so passes of one poll do not overlap.
void SessionChatPoll::schedulePollStep(const ClaudeSession& row, const SessionChatPendingTurn& turn,
                                        quint64 generation) {
    if (generation != generation_) return;
    const double age = context_.nowSeconds() - turn.sentAt;
    // A turn past the ceiling is given up for good: it is cleared from the store too, so reopening
    // the session does not follow it again.
    if (age > SessionChatState::chatPollCeiling) {
        chat_.appendMessage(SessionChatMessage::Role::status, SessionChatState::ceilingSentence);
        chat_.chatPolling.set(false);
        context_.clearPendingTurn();
        return;
    }
    // The delay depends on the age at scheduling: at 29.9 seconds the next pass comes after 2
    // seconds, at 30 after 10. The generation is checked again when the timer fires, since a stop
    // may have come in between.
    timer_ = services_.timers.schedule(age < 30 ? 2 : 10, &chat_, [this, row, turn, generation] {
        if (generation == generation_) pollTurnOnce(row, turn, generation);
    });
}

void SessionChatPoll::pollTurnOnce(const ClaudeSession& row, const SessionChatPendingTurn& turn,
                                        quint64 generation) {
    // Kept by value: the completion outlives the timer action that holds the turn.
    const auto turnStillPending = [this, clientTurnId = turn.clientTurnId] {
        return context_.pendingTurn() && context_.pendingTurn()->clientTurnId == clientTurnId;
    };
    // Leaving the session ends the loop but not the turn: the stored copy is untouched, so
    // `SessionChatOpening::prepare` can resume it. A pending turn with another client id also ends
    // this loop.
    if (!context_.isOpen(row) || !turnStillPending()) {
        chat_.chatPolling.set(false);
        return;
    }
    // The context keeps the run for its destructor, while `call_` lets `stop` cancel this one
    // alone.
    call_ = context_.runHelper({QStringLiteral("session-chat-turn"), QStringLiteral("--binding-id"), turn.bindingId,
                           QStringLiteral("--client-turn-id"), turn.clientTurnId},
                          20, std::nullopt, [this, row, turn, generation, turnStillPending](const HelperResult& result) {
                              // A stale answer must not touch `chatPolling`, which may already
                              // belong to a newer poll, so this test comes before the one that
                              // clears the flag.
                              if (result.wasCancelled() || generation != generation_) return;
                              if (!context_.isOpen(row)) {
                                  chat_.chatPolling.set(false);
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
                                  // A missing state reads as pending. Any state other than the
                                  // three tested below also leads to another pass, unless the
                                  // limit or a changed turn ends the loop.
                                  const QString state = details.value(QStringLiteral("state"))
                                                            .stringValue()
                                                            .value_or(QStringLiteral("pending"));
                                  if (state == QLatin1String("completed")) {
                                      chat_.chatPolling.set(false);
                                      // `finishTurn` clears the pending turn and fetches the
                                      // reply; nothing waits for it here, so its callback is
                                      // empty.
                                      finishTurn(row, [] {});
                                      return;
                                  }
                                  // Both outcomes are final: the turn is no longer followed or
                                  // stored, and the server's copy, or a default sentence, becomes
                                  // the refusal.
                                  if (state == QLatin1String("refused") || state == QLatin1String("ambiguous")) {
                                      chat_.chatPolling.set(false);
                                      chat_.chatRefusal.set(details.value(QStringLiteral("reasonCopy"))
                                                          .stringValue()
                                                          .value_or(SessionChatState::turnDidNotLandSentence));
                                      context_.clearPendingTurn();
                                      return;
                                  }
                                  if (!details.contains(QStringLiteral("http"))) {
                                      realAnswer = true;
                                  } else {
                                      // A status that is present but not a number reads as 0,
                                      // which counts as unanswered.
                                      const qint64 http =
                                          details.value(QStringLiteral("http")).intValue().value_or(0);
                                      realAnswer = http == 200;
                                      counted = http != 200 && http != 404;
                                  }
                              }
                              // The limit is on passes without a real answer in between: 500, 404,
                              // 500 brings the count to 2, and a following 200 sets it back to 0.
                              if (realAnswer) unansweredPasses_ = 0;
                              if (counted) ++unansweredPasses_;
                              if (unansweredPasses_ >= SessionChatState::unansweredPassLimit) {
                                  // The turn stays pending, so Retry resends it under its own id.
                                  chat_.chatPolling.set(false);
                                  chat_.chatRefusal.set(SessionChatState::ceilingSentence);
                                  chat_.chatRetryAvailable.set(true);
                                  return;
                              }
                              // The turn may have been cleared or replaced while the run was out,
                              // so it is checked again before another pass is set up.
                              if (!turnStillPending()) {
                                  chat_.chatPolling.set(false);
                                  return;
                              }
                              // The same generation is handed on, so one `stop` ends the whole
                              // chain.
                              schedulePollStep(row, turn, generation);
                          });
}

// The turn is cleared before the reply is fetched, so a failed fetch does not bring it back.
// `done` runs once on each path of the completion, cancelled or closed session included, so a
// caller can rely on it to continue.
void SessionChatPoll::finishTurn(const ClaudeSession& row, std::function<void()> done) {
    context_.clearPendingTurn();
    context_.runHelper({QStringLiteral("session-chat-reply"), QStringLiteral("--provider"), row.provider,
               QStringLiteral("--session-id"), row.sessionId},
              20, std::nullopt, [this, row, done](const HelperResult& result) {
                  if (result.wasCancelled() || !context_.isOpen(row)) return done();
                  // A failed run, a missing reply and an empty one all become an empty string, and
                  // the chat then shows the completed sentence in place of a reply.
                  const QString reply = result.succeeded() ? result.response()
                                                                 .details.value(QStringLiteral("reply"))
                                                                 .stringValue()
                                                                 .value_or(QString())
                                                           : QString();
                  if (reply.isEmpty())
                      chat_.appendMessage(SessionChatMessage::Role::status, SessionChatState::completedSentence);
                  else
                      chat_.appendMessage(SessionChatMessage::Role::assistant, reply);
                  // The reload comes after the message is added and before `done`, so a caller
                  // continues with the transcript already asked for.
                  reloadTranscript();
                  done();
              });
}

// Works on the row open now, not on one passed in, and does nothing when no session is open. The
// refusal and changed revision are cleared before the fetch, without waiting for its result.
void SessionChatPoll::reloadTranscript() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row) return;
    chat_.chatChangedRevision.set(std::nullopt);
    chat_.chatRefusal.set(std::nullopt);
    detail_.fetchClaudeSessionDetail(*row);
}
