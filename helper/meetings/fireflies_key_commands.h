#pragma once
// The user's Fireflies API key, kept by the server: store it ("fireflies-key-set", the key on
// stdin only), check it with Fireflies ("fireflies-key-check") and remove it
// ("fireflies-key-delete"). The key goes into the body of one request and nowhere else: never
// argv, a progress line or a reply, and a server answer that echoes it is shown with it masked.

#include <optional>
#include <string>
#include <string_view>

#include "frame/environment.h"

class KivControlHelper;

inline constexpr std::size_t firefliesKeyMaxBytes = 4096;

// The key in the bytes read from stdin: at most 4096 bytes, trimmed, at least 8 characters, one line.
std::optional<std::string> firefliesKeyFromStdin(std::string_view bytes);
// The sentence for the server's check state ("ok", "invalid_key", ...).
std::string firefliesCheckMessage(const std::string& state);

void emitFirefliesKeySet(const KivControlHelper& helper, const Arguments& args);
void emitFirefliesKeyCheck(const KivControlHelper& helper, const Arguments& args);
void emitFirefliesKeyDelete(const KivControlHelper& helper, const Arguments& args);
