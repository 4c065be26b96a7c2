#pragma once
// "session-chat-fork": the server copies a thread into a new one and runs the prompt (standard
// input) there, leaving the source untouched. When it succeeded, the new thread's transcript is
// looked for on this machine, so the application can open the child at once.

#include <filesystem>
#include <optional>
#include <string>

#include "frame/command_arguments.h"
#include "frame/http_response.h"
#include "sessions/commands/chat/session_chat_exchange.h"

class KivControlHelper;

// The reply for the server's answer; a fork that succeeded carries the child's row found under
// `home` for `provider`, or null. Throws the error rows.
SessionChatReply sessionChatForkReply(const std::optional<HTTPResponse>& answer, const std::string& provider,
                                      const std::filesystem::path& home);

void emitSessionChatFork(const KivControlHelper& helper, const CommandArguments& args);
