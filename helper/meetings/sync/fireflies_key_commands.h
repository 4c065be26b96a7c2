#pragma once
// The user's Fireflies API key, kept by the server: store it ("fireflies-key-set", the key on
// stdin only), check it with Fireflies ("fireflies-key-check") and remove it
// ("fireflies-key-delete"). The key goes into the body of one request and nowhere else: never
// argv, a progress line or a reply, and a server answer that echoes it is shown with it masked.

#include <optional>
#include <string>
#include <string_view>

#include "frame/command_arguments.h"

class KivControlHelper;

inline constexpr std::size_t firefliesKeyMaxBytes = 4096;
// How long the key may take to arrive on stdin.
inline constexpr double firefliesKeyInputSeconds = 30;

// The key in the bytes read from stdin: at most 4096 bytes, trimmed, at least 8 characters, one line.
std::optional<std::string> firefliesKeyFromStdin(std::string_view bytes);
// The key read from stdin within its byte and time bounds, as firefliesKeyFromStdin takes it. Throws
// HelperError "The Fireflies key did not arrive on standard input in time." when the writer keeps
// the input open past the time bound.
std::optional<std::string> firefliesKeyFromStandardInput(double timeoutSeconds = firefliesKeyInputSeconds);
// The sentence for the server's check state ("ok", "invalid_key", ...).
std::string firefliesCheckMessage(const std::string& state);

void emitFirefliesKeySet(const KivControlHelper& helper, const CommandArguments& args);
void emitFirefliesKeyCheck(const KivControlHelper& helper, const CommandArguments& args);
void emitFirefliesKeyDelete(const KivControlHelper& helper, const CommandArguments& args);
