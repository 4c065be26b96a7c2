#pragma once
// The open session's queue in the coding-session chat: its waiting messages loaded (again every 15
// seconds while it holds some), a message parked behind the running turn, and a waiting message
// cancelled, edited or replaced (a cancel followed by a new park). A replacement that finds the
// thread free again is the chat's to post as a new turn: the queue says so by a signal. Main
// thread only.

#include <QList>
#include <QObject>
#include <QString>

#include "controller/core/controller_services.h"
#include "controller/sessions/session_chat_context.h"
#include "controller/sessions/session_chat_open.h"
#include "controller/sessions/session_queue_operations.h"
#include "helper_client/helper_call.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/queued_session_turn.h"

class SessionChatState;
class SessionListState;

class SessionChatQueue final : public QObject {
    Q_OBJECT

public:
    // `list` may still be under construction: it is only used once the chat runs.
    SessionChatQueue(SessionChatState& chat, const ControllerServices& services, SessionChatContext& context,
                     SessionChatOpening& opening, SessionListState& list)
        : chat_(chat), services_(services), context_(context), opening_(opening), list_(list), operations_(services) {}

    // Park, list, cancel and the prompt ledger, shared with every other sender into a session.
    SessionQueueOperations& operations() { return operations_; }
    // Reloads the open session's queued turns; returns at once.
    void load();
    // Stops the load and its ticker and empties what the chat shows of the queue.
    void clear();
    qsizetype waitingTurns() const;
    // The message waits in the session's queue behind the running turn.
    void park(const ClaudeSession& row, const QString& clientTurnId, const QString& prompt,
              SessionQueueOperations::ParkDone done);

    void cancelTurn(const QueuedSessionTurn& turn);
    void beginEditing(const QueuedSessionTurn& turn);
    void cancelEditing();
    void replaceTurn();

signals:
    // A replacement's park found the thread free, its session still open, its text still in the
    // draft and no message being edited: the chat posts the draft as a new turn.
    void replacementFoundThreadFree();

private:
    void armTicker();
    // A replacement that was neither sent nor queued: its text back in the draft with the note.
    void returnReplacement(const ClaudeSession& row, const QString& prompt, const QString& note, quint64 generation);

    SessionChatState& chat_;
    const ControllerServices& services_;
    SessionChatContext& context_;
    SessionChatOpening& opening_;
    SessionListState& list_;
    SessionQueueOperations operations_;
    HelperCall loadCall_;
    TimerHandle ticker_;
    // The draft from before a queued turn's text replaced it for editing.
    QString draftBeforeEdit_;
};
