// Forking a thread that will not take a turn: the server copies it into a new child thread and
// runs the message there. A fork's result applies only while it is still the latest fork of the
// open session; a reset or a newer fork makes it stale.
#include "controller/sessions/session_chat_state.h"

#include "controller/sessions/session_detail_state.h"
#include "controller/sessions/session_list_state.h"

QString SessionChatState::chatForkPrompt() const {
    const QString typed = chatDraft.get().trimmed();
    if (!typed.isEmpty()) return typed;
    return context_.pendingTurn() ? context_.pendingTurn()->prompt : QString();
}

void SessionChatState::forkChatThread() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row || chatForking.get() || chatSending.get()) return;
    const QString prompt = chatForkPrompt();
    if (prompt.isEmpty()) return;
    if (user_perceived_text::count(prompt) > promptGraphemeLimit) {
        chatRefusal.set(tooLongSentence);
        return;
    }
    const QUuid operation = QUuid::createUuid();
    chatForkOperation_ = operation;
    chatForking.set(true);
    chatRefusal.set(std::nullopt);
    chatSupplement.set(std::nullopt);
    performChatFork(*row, prompt, operation);
}

void SessionChatState::performChatFork(const ClaudeSession& row, const QString& prompt, const QUuid& operation) {
    context_.runHelper({QStringLiteral("session-chat-fork"), QStringLiteral("--provider"), row.provider,
               QStringLiteral("--thread-id"), row.sessionId},
              310, prompt.toUtf8(), [this, row, operation](const HelperResult& result) {
                  if (result.wasCancelled()) return;
                  const bool current = chatForkOperation_ == operation;
                  const auto endFork = [this, operation] {
                      if (chatForkOperation_ == operation) chatForking.set(false);
                  };
                  if (!current || !context_.isOpen(row)) return endFork();
                  if (!result.succeeded()) {
                      chatRefusal.set(result.error().errorDescription());
                      return endFork();
                  }
                  const JSONObject& details = result.response().details;
                  const QString state = details.value(QStringLiteral("state")).stringValue().value_or(QString());
                  if (state == QLatin1String("route_absent")) {
                      chatRefusal.set(QStringLiteral("Fork needs a newer Kiv server."));
                      return endFork();
                  }
                  if (state != QLatin1String("forked")) {
                      const QString copy = details.value(QStringLiteral("reasonCopy"))
                                               .stringValue()
                                               .value_or(QStringLiteral("KIV could not fork this thread."));
                      chatRefusal.set(copy);
                      chatForkAvailable.set(chatCopyRecommendsFork(copy));
                      // The server may have made a child all the same: the list shows it.
                      if (details.value(QStringLiteral("orphanPossible")).boolValue().value_or(false))
                          return list_.loadClaudeSessions(true, endFork);
                      return endFork();
                  }
                  const QString report =
                      details.value(QStringLiteral("reasonCopy"))
                          .stringValue()
                          .value_or(QStringLiteral("Copied into a new thread. Your original is untouched."));
                  const std::optional<ClaudeSession> child =
                      ClaudeSession::decode(details.value(QStringLiteral("forkSession")));
                  appendMessage(SessionChatMessage::Role::status,
                                report + (child ? QStringLiteral(" Opening the new session.")
                                                : QStringLiteral(" The child transcript is not available on this computer "
                                                                 "yet. Refresh Sessions to check again.")));
                  poll_.stop();
                  chatPolling.set(false);
                  chatRetryAvailable.set(false);
                  chatForkAvailable.set(false);
                  context_.clearPendingTurn();
                  chatDraft.set(QString());
                  list_.loadClaudeSessions(true, [this, row, child, operation, endFork] {
                      if (chatForkOperation_ == operation && context_.isOpen(row) && child &&
                          child->provider == row.provider && child->id != row.id) {
                          endFork();
                          detail_.openClaudeSession(*child);
                          return;
                      }
                      endFork();
                  });
              });
}
