#pragma once
// Credentials typed or pasted into a coding session never leave the helper: every turn text and
// every title taken from the agents' files passes through here before it reaches a reply, the
// session list cache or the clipboard.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// What stands where a credential was.
inline constexpr std::string_view redactionMark = "[redacted]";

// One credential pattern (ICU syntax) with its anchor, a fixed text that every match of it holds.
struct SecretPattern {
    const char* expression;
    bool caseInsensitive;
    std::string_view anchor;
};

// The credential patterns: the pairing token assignments, Anthropic and OpenAI keys (project,
// service account and admin keys included), bearer credentials, the token header.
std::span<const SecretPattern> secretPatterns();
// Whether `text` holds the pattern's anchor (ASCII case ignored where the pattern ignores case);
// a text that does not is never handed to the pattern, so no match of it may lie there.
bool holdsSecretAnchor(std::string_view text, const SecretPattern& pattern);

// Every match of the credential patterns replaced by `redactionMark`.
std::string redactSecrets(std::string_view text);
// A title as rows carry it: redacted first, then cut at a word to `maxChars` characters with "…"
// (`word_cut::cutAtWord`), so that a cut can never leave the visible start of a credential behind.
std::string redactedTitle(std::string_view text, std::size_t maxChars);
