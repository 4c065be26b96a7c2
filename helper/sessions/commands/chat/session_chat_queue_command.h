#pragma once
// "session-chat-queue": parks a message (standard input) in a busy thread's own queue on the
// server, which delivers it when the thread is free. It needs no binding: the thread is named by
// provider and id, the message by a client turn id under which it can be listed and withdrawn.

#include <optional>
#include <string>

#include "frame/command_arguments.h"
#include "frame/http_response.h"
#include "sessions/commands/chat/session_chat_exchange.h"

class KivControlHelper;

// The reply for the server's answer; `clientTurnId` is the validated option. Throws the error rows
// ("Server stopped" also for a status the classifier calls unavailable).
SessionChatReply sessionChatQueueReply(const std::optional<HTTPResponse>& answer, const std::string& clientTurnId);

void emitSessionChatQueue(const KivControlHelper& helper, const CommandArguments& args);
