#pragma once
// "session-chat-turn" polls one sent turn; "session-chat-reply" reads the session's latest reply
// once the turn has settled. The poll reads a server that does not answer as a turn still running
// (the application polls again and keeps its own time limit); the reply command reads it as
// "Server stopped".

#include <optional>

#include "frame/command_arguments.h"
#include "frame/http_response.h"
#include "sessions/commands/chat/session_chat_exchange.h"

class KivControlHelper;

// The poll's reply; `details.http` is the server's status, 0 when no answer came, so the caller
// can tell a real "pending" from a server that no longer answers. Throws only "Unauthorized".
SessionChatReply sessionChatTurnReply(const std::optional<HTTPResponse>& answer);
// The reply command's reply; throws "Server stopped" and "Unauthorized".
SessionChatReply sessionChatLatestReply(const std::optional<HTTPResponse>& answer);

void emitSessionChatTurn(const KivControlHelper& helper, const CommandArguments& args);
void emitSessionChatReply(const KivControlHelper& helper, const CommandArguments& args);
