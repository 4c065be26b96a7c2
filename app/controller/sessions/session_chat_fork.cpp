// Forking a thread that will not take a turn, and opening the child it makes.
#include "controller/sessions/session_chat_fork.h"

#include "controller/sessions/session_chat_state.h"
#include "controller/sessions/session_detail_state.h"
#include "controller/sessions/session_list_state.h"

// The draft is trimmed, so one holding only spaces or line breaks counts as empty and the pending
// turn's prompt is used instead. With neither the result is empty, and `forkThread` then does
// nothing.
QString SessionChatFork::prompt() const {
    const QString typed = chat_.chatDraft.get().trimmed();
    if (!typed.isEmpty()) return typed;
    return context_.pendingTurn() ? context_.pendingTurn()->prompt : QString();
}

void SessionChatFork::forkThread() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    // A fork needs an open session and runs alone: a second one, or one started while a send is
    // out, is dropped without a message.
    if (!row || chat_.chatForking.get() || chat_.chatSending.get()) return;
    const QString prompt = this->prompt();
    if (prompt.isEmpty()) return;
    // The limit is inclusive: a prompt of exactly `promptGraphemeLimit` passes, one more is
    // refused. The check comes before any state changes, so a refused prompt leaves the draft and
    // a running poll as they were.
    if (user_perceived_text::count(prompt) > SessionChatState::promptGraphemeLimit) {
        chat_.chatRefusal.set(SessionChatState::tooLongSentence);
        return;
    }
    // The new id makes the answer of any earlier fork stale. It is stored before the helper
    // starts, because the completion compares its own copy with `operation_`.
    const QUuid operation = QUuid::createUuid();
    operation_ = operation;
    chat_.chatForking.set(true);
    chat_.chatRefusal.set(std::nullopt);
    chat_.chatSupplement.set(std::nullopt);
    performFork(*row, prompt, operation);
}

// The prompt travels as the run's input, not among its arguments. The completion holds copies of
// the row and the id, so it can tell whether the pane or the fork has changed since.
void SessionChatFork::performFork(const ClaudeSession& row, const QString& prompt, const QUuid& operation) {
    context_.runHelper({QStringLiteral("session-chat-fork"), QStringLiteral("--provider"), row.provider,
               QStringLiteral("--thread-id"), row.sessionId},
              310, prompt.toUtf8(), [this, row, operation](const HelperResult& result) {
                  // A cancelled run leaves the chat untouched, even `chatForking`. The context
                  // cancels its kept runs in its destructor, when the chat is ending.
                  if (result.wasCancelled()) return;
                  const bool current = operation_ == operation;
                  // Clears the flag only for the fork that still owns it, so a late answer from an
                  // older fork cannot unlock a newer one.
                  const auto endFork = [this, operation] {
                      if (operation_ == operation) chat_.chatForking.set(false);
                  };
                  if (!current || !context_.isOpen(row)) return endFork();
                  if (!result.succeeded()) {
                      chat_.chatRefusal.set(result.error().errorDescription());
                      return endFork();
                  }
                  const JSONObject& details = result.response().details;
                  const QString state = details.value(QStringLiteral("state")).stringValue().value_or(QString());
                  if (state == QLatin1String("route_absent")) {
                      chat_.chatRefusal.set(QStringLiteral("Fork needs a newer Kiv server."));
                      return endFork();
                  }
                  // An answer without a `state` was read as an empty string and lands here too,
                  // with the default sentence when it has no `reasonCopy`.
                  if (state != QLatin1String("forked")) {
                      const QString copy = details.value(QStringLiteral("reasonCopy"))
                                               .stringValue()
                                               .value_or(QStringLiteral("KIV could not fork this thread."));
                      chat_.chatRefusal.set(copy);
                      chat_.chatForkAvailable.set(SessionChatState::chatCopyRecommendsFork(copy));
                      // The server may have made a child all the same: the list shows it.
                      if (details.value(QStringLiteral("orphanPossible")).boolValue().value_or(false))
                          return list_.loadClaudeSessions(true, endFork);
                      return endFork();
                  }
                  const QString report =
                      details.value(QStringLiteral("reasonCopy"))
                          .stringValue()
                          .value_or(QStringLiteral("Copied into a new thread. Your original is untouched."));
                  // Empty when `forkSession` does not decode. The fork still counts as done; only
                  // the status text differs and no child is opened.
                  const std::optional<ClaudeSession> child =
                      ClaudeSession::decode(details.value(QStringLiteral("forkSession")));
                  chat_.appendMessage(SessionChatMessage::Role::status,
                                report + (child ? QStringLiteral(" Opening the new session.")
                                                : QStringLiteral(" The child transcript is not available on this computer "
                                                                 "yet. Refresh Sessions to check again.")));
                  // Polling ends before the turn is cleared, so no later pass follows it. `stop`
                  // leaves `chatPolling` alone, hence the separate reset, and clearing the stored
                  // turn keeps a reopened session from resuming it.
                  poll_.stop();
                  chat_.chatPolling.set(false);
                  chat_.chatRetryAvailable.set(false);
                  chat_.chatForkAvailable.set(false);
                  context_.clearPendingTurn();
                  chat_.chatDraft.set(QString());
                  // The child is opened only after the list load calls back. The user may have
                  // moved on by then, so the id and the open row are checked again, and a child
                  // with another provider or the parent's own id is not opened.
                  list_.loadClaudeSessions(true, [this, row, child, operation, endFork] {
                      if (operation_ == operation && context_.isOpen(row) && child &&
                          child->provider == row.provider && child->id != row.id) {
                          // The flag is cleared before the pane changes session: `endFork` works
                          // only while `operation_` is unchanged, and a chat reset replaces it.
                          endFork();
                          detail_.openClaudeSession(*child);
                          return;
                      }
                      endFork();
                  });
              });
}
