#pragma once
// "session-chat-send": hands one prompt (standard input) to a thread through the binding the
// application obtained with attach. It does not wait for the turn to run; the application follows
// it with "session-chat-turn" under the same binding and client turn id.

#include <cstdint>
#include <optional>
#include <string>

#include "frame/command_arguments.h"
#include "frame/http_response.h"
#include "sessions/commands/chat/session_chat_exchange.h"

class KivControlHelper;

// A whole decimal integer, optionally signed, with nothing around it; nothing for anything else
// (blanks, a fraction, a number beyond 64 bits).
std::optional<std::int64_t> sessionChatEpoch(const std::string& text);

// The turn's body: prompt, epoch, target key and client turn id, then `boundTo` and
// `acknowledgedRevision` when their options are given and not empty.
nlohmann::json sessionChatTurnBody(const CommandArguments& args, const std::string& prompt, std::int64_t epoch,
                                   const std::string& targetKey, const std::string& clientTurnId);

// The reply for the server's answer; `clientTurnId` is the validated option, echoed when the
// server names none. Throws the error rows.
SessionChatReply sessionChatSendReply(const std::optional<HTTPResponse>& answer, const std::string& clientTurnId);

void emitSessionChatSend(const KivControlHelper& helper, const CommandArguments& args);
