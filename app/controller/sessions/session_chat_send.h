#pragma once
// Sending a turn of the coding-session chat: the draft's checks, the caution before writing into a
// thread someone else holds, a binding from memory, the cache or a new attach (or a park, while the
// thread is busy), the recorded pending turn, and its post, whose stale binding is replaced once
// and the same turn sent again. The binding cache is shared with every other sender. Main thread only.

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "controller/sessions/session_chat_context.h"
#include "controller/sessions/session_chat_open.h"
#include "controller/sessions/session_chat_poll.h"
#include "controller/sessions/session_chat_queue.h"
#include "controller/sessions/session_chat_refusals.h"
#include "controller/status/status_refresh.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/session_chat.h"

class SessionChatState;
class SessionListState;

class SessionChatSend final {
public:
    using Done = std::function<void()>;

    // `list` may still be under construction: it is only used once the chat runs.
    SessionChatSend(SessionChatState& chat, StatusRefresh& statusRefresh, SessionChatContext& context,
                    SessionChatPoll& poll, SessionChatOpening& opening, SessionChatQueue& queue,
                    SessionChatRefusals& refusals, SessionListState& list)
        : chat_(chat),
          statusRefresh_(statusRefresh),
          context_(context),
          poll_(poll),
          opening_(opening),
          queue_(queue),
          refusals_(refusals),
          list_(list) {}
    SessionChatSend(const SessionChatSend&) = delete;
    SessionChatSend& operator=(const SessionChatSend&) = delete;

    // The refusal reasons that say a binding is gone, so a fresh attach may post the turn again.
    static const QSet<QString>& reattachReasons();

    // Sends the draft, unless a check or the caution holds it back.
    void send();
    // The user chose to write into the thread all the same: later sends no longer ask.
    void acknowledgeCaution() { cautionAcknowledged_ = true; }
    bool cautionAcknowledged() const { return cautionAcknowledged_; }
    // The next session's chat starts without this one's caution, re-attach or attach refusal.
    void reset();
    // Posts a recorded turn under its binding; `acknowledgedRevision` continues a changed thread.
    void post(const ClaudeSession& row, const SessionChatPendingTurn& turn,
              const std::optional<QString>& acknowledgedRevision, Done done);

    // An expired entry is removed when asked for.
    std::optional<SessionChatBinding> cachedBinding(const ClaudeSession& row);
    void rememberBinding(const ClaudeSession& row, const SessionChatBinding& binding) {
        bindings_.insert(row.providerSessionKey(), binding);
    }
    void forgetBinding(const ClaudeSession& row) { bindings_.remove(row.providerSessionKey()); }
    const QHash<QString, SessionChatBinding>& bindings() const { return bindings_; }

private:
    using AttachDone = std::function<void(bool attached)>;

    void performSend(const ClaudeSession& row, const QString& prompt, quint64 generation);
    void attachOrPark(const ClaudeSession& row, const QString& prompt, quint64 generation);
    void attach(const ClaudeSession& row, AttachDone done);
    // A stale binding replaced once, and the same turn sent again under it.
    void reattachAndPost(const ClaudeSession& row, const SessionChatPendingTurn& turn, Done done);

    SessionChatState& chat_;
    StatusRefresh& statusRefresh_;
    SessionChatContext& context_;
    SessionChatPoll& poll_;
    SessionChatOpening& opening_;
    SessionChatQueue& queue_;
    SessionChatRefusals& refusals_;
    SessionListState& list_;
    QHash<QString, SessionChatBinding> bindings_;
    std::optional<QString> lastAttachRefusalReason_;
    bool didReattach_ = false;
    bool cautionAcknowledged_ = false;
};
