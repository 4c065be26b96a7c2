#pragma once
// "session-chat-queued" lists a thread's queued turns; "session-chat-queue-cancel" withdraws one
// before delivery, named by the client turn id it was queued under. A server without the queue
// routes answers 404, which both report with `ok` true so that an old server is told from a failure.

#include <optional>
#include <string>

#include "frame/command_arguments.h"
#include "frame/http_response.h"
#include "sessions/commands/chat/session_chat_exchange.h"

class KivControlHelper;

// The replies for the server's answer; throw the error rows.
SessionChatReply sessionChatQueuedReply(const std::optional<HTTPResponse>& answer);
// `clientTurnId` is the validated option, echoed when the server names none.
SessionChatReply sessionChatQueueCancelReply(const std::optional<HTTPResponse>& answer, const std::string& clientTurnId);

void emitSessionChatQueued(const KivControlHelper& helper, const CommandArguments& args);
void emitSessionChatQueueCancel(const KivControlHelper& helper, const CommandArguments& args);
