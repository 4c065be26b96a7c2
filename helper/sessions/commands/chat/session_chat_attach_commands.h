#pragma once
// "session-chat-attachability" asks whether a thread may be continued from here and whether
// another client holds it open; "session-chat-attach" binds the application to the thread. A
// verdict is only reported: binding happens only when attach runs.

#include <optional>

#include "frame/command_arguments.h"
#include "frame/http_response.h"
#include "sessions/commands/chat/session_chat_exchange.h"

class KivControlHelper;

// The reply for the server's answer (nothing when none came); throws the error rows.
SessionChatReply sessionChatAttachabilityReply(const std::optional<HTTPResponse>& answer);
SessionChatReply sessionChatAttachReply(const std::optional<HTTPResponse>& answer);

void emitSessionChatAttachability(const KivControlHelper& helper, const CommandArguments& args);
void emitSessionChatAttach(const KivControlHelper& helper, const CommandArguments& args);
