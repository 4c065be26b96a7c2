#pragma once
// Credentials typed or pasted into a coding session never leave the helper: every turn text and
// every title taken from the agents' files passes through here before it reaches a reply, the
// session list cache or the clipboard.

#include <cstddef>
#include <string>
#include <string_view>

// What stands where a credential was.
inline constexpr std::string_view redactionMark = "[redacted]";

// Every match of the credential patterns (the pairing token assignments, Anthropic and OpenAI
// keys, bearer credentials, the token header) replaced by `redactionMark`.
std::string redactSecrets(std::string_view text);
// A title as rows carry it: redacted first, then cut to `maxChars` characters, so that a cut can
// never leave the visible start of a credential behind.
std::string redactedTitle(std::string_view text, std::size_t maxChars);
