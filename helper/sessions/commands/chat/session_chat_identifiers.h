#pragma once
// How the chat commands name a thread, a binding and a turn: the options that identify them, read
// and checked before anything reaches the server (the values go into server paths as they are),
// the one caller identity the application binds and queues under, and the fork reference, the
// digest of a thread's target key that the server and the helper compute alike.

#include <string>

#include "frame/command_arguments.h"

// The identity under which the application attaches, queues and forks (`kivSessionId`).
inline constexpr const char* kSessionChatKivSessionId = "kiv-control:panel";

// 2 to 128 characters: a letter or digit, then letters, digits, "_" or "-".
inline constexpr const char* kSessionChatBindingIdPattern = "^[A-Za-z0-9][A-Za-z0-9_-]{1,127}$";
// 8 to 128 characters of the same kind.
inline constexpr const char* kSessionChatClientTurnIdPattern = "^[A-Za-z0-9][A-Za-z0-9_-]{7,127}$";

struct SessionChatIds {
    std::string provider;
    std::string threadId;
};

// `--provider` and `--thread-id`, trimmed and lower-cased. Throws "--provider is required",
// "--thread-id is required", or the sentence of the validation that refuses the pair.
SessionChatIds sessionChatIds(const CommandArguments& args);

// The option `name`, trimmed, its case kept. Throws `name` + " is required" when it is missing or
// empty, and `name` + " is not a shape Kiv recognizes" when the whole value does not match `pattern`.
std::string sessionChatHandle(const std::string& name, const CommandArguments& args, const std::string& pattern);

// The first 32 lower-case hexadecimal digits of the SHA-256 digest of the target key. Throws
// HelperError only when the crypto library cannot be loaded.
std::string sessionForkReference(const std::string& provider, const std::string& threadId);
