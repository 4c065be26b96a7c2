// Opening a session's chat: the gate, picking up the stored pending turn and the attachability probe.
#include "controller/sessions/session_chat_open.h"

#include "controller/sessions/session_chat_state.h"
#include "controller/sessions/session_queue_texts.h"

// The checks go from provider to server setting, and the first that fails gives the sentence.
std::optional<QString> SessionChatOpening::gateMessage(const ClaudeSession& row) const {
    const ServerStatus& status = core_.status.get();
    QStringList providers = status.threadAttachProviders;
    // A status that names no providers falls back to these three, so an empty list does not block
    // them.
    if (providers.isEmpty()) providers = {QStringLiteral("claude"), QStringLiteral("codex"), QStringLiteral("cursor")};
    if (!providers.contains(row.provider))
        return QStringLiteral("Continue is not available for ") + row.provider + QStringLiteral(" sessions.");
    // `threadAttachEnabled` has three states: unset asks for a server update, false says threads
    // are off, and true opens the gate.
    if (!status.threadAttachEnabled) return SessionChatState::updateServerSentence;
    if (!*status.threadAttachEnabled) return SessionChatState::threadsOffSentence;
    return std::nullopt;
}

// Restores any returned draft, then resumes a matching stored turn, then probes. The context must
// already see `row` as the open session, or the answers of the poll and the probe are dropped.
bool SessionChatOpening::prepare(const ClaudeSession& row) {
    // This comes before the gate, so the text returns even to a session that cannot be continued
    // now. The entry is erased once used, so a later opening does not overwrite the draft with it
    // again.
    if (const auto returned = returnedDrafts_.constFind(row.providerSessionKey()); returned != returnedDrafts_.constEnd()) {
        chat_.chatDraft.set(returned->text);
        chat_.chatQueueNote.set(returned->note);
        returnedDrafts_.erase(returned);
    }
    if (gateMessage(row)) return false;
    if (const std::optional<QByteArray> stored = services_.preferences.dataValue(SessionChatContext::pendingTurnKey)) {
        if (const std::optional<SessionChatPendingTurn> turn = SessionChatPendingTurn::decode(*stored)) {
            // One preferences key serves every session, so the stored turn may belong to another
            // one. It is then left in place for that session's own opening.
            if (turn->sessionId == row.sessionId && turn->provider == row.provider) {
                // The age counts from the original send, so reopening does not extend the ceiling.
                // A turn that has reached it is removed from the store instead of followed.
                if (context_.nowSeconds() - turn->sentAt < SessionChatState::chatPollCeiling) {
                    // The turn must be set before the poll starts, since each pass stops when the
                    // context no longer holds it. It is already stored, so it is not written
                    // again.
                    context_.resumePendingTurn(*turn);
                    chat_.appendMessage(SessionChatMessage::Role::user, turn->prompt);
                    poll_.start(row, *turn);
                } else {
                    context_.clearPendingTurn();
                }
            }
        }
    }
    probeAttachability(row);
    return true;
}

void SessionChatOpening::probeAttachability(const ClaudeSession& row) {
    context_.runHelper({QStringLiteral("session-chat-attachability"), QStringLiteral("--provider"), row.provider,
               QStringLiteral("--thread-id"), row.sessionId},
              20, std::nullopt, [this, row](const HelperResult& result) {
                  // An answer for a session that is no longer open is dropped, so its verdict
                  // cannot land in the next session's chat.
                  if (result.wasCancelled() || !context_.isOpen(row)) return;
                  if (!result.succeeded()) {
                      // Fails open: the verdict stays unknown, and the next send asks before it
                      // goes into a thread someone else may hold.
                      chat_.chatRefusal.set(result.error().errorDescription());
                      verdictUnknown_ = true;
                      return;
                  }
                  const JSONObject& details = result.response().details;
                  const QString state = details.value(QStringLiteral("state")).stringValue().value_or(QString());
                  if (state == QLatin1String("route_absent")) {
                      chat_.chatRefusal.set(SessionChatState::updateServerSentence);
                      return;
                  }
                  SessionChatVerdict verdict;
                  // Missing fields read as not attachable, with no reason and no owners, so an
                  // incomplete answer never counts as permission.
                  verdict.attachable = details.value(QStringLiteral("attachable")).boolValue().value_or(false);
                  verdict.reason = details.value(QStringLiteral("reason")).stringValue().value_or(QString());
                  verdict.reasonCopy = details.value(QStringLiteral("reasonCopy")).stringValue().value_or(QString());
                  verdict.ownerCount = details.value(QStringLiteral("ownerCount")).intValue().value_or(0);
                  chat_.chatVerdict.set(verdict);
                  // The old park state is cleared first, so an attachable verdict, which returns
                  // just below, leaves none behind.
                  chat_.setChatParkReason(std::nullopt);
                  chat_.chatParkHint.set(std::nullopt);
                  if (verdict.attachable) return;
                  // A queueable reason parks the chat with a hint and sets no refusal. Other
                  // reasons show the server's own copy as the refusal.
                  if (SessionQueueTexts::queueableReasons().contains(verdict.reason)) {
                      chat_.setChatParkReason(verdict.reason);
                      chat_.chatParkHint.set(SessionQueueTexts::parkHint(row));
                  } else {
                      chat_.chatRefusal.set(verdict.reasonCopy);
                      chat_.chatSupplement.set(SessionChatState::chatSupplementLine(verdict.reason, verdict.reasonCopy));
                  }
                  // Reached only for threads that are not attachable, parked or refused; the
                  // wording of the copy decides whether a fork is offered.
                  chat_.chatForkAvailable.set(SessionChatState::chatCopyRecommendsFork(verdict.reasonCopy));
              });
}
