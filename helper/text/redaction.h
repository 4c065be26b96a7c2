#pragma once
// Credentials typed or pasted into a coding session, or echoed in a server's reply, never leave the
// helper: every turn text and every title taken from the agents' files, and every text of the
// server that the status, the doctor or the report shows, passes through here before it reaches a
// reply, the session list cache or the clipboard.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What stands where a credential was.
inline constexpr std::string_view redactionMark = "[redacted]";

// One credential pattern (ICU syntax) with its shape: a fixed text every match of it holds (its
// anchor), and how many key characters ("A"-"Z", "a"-"z", "0"-"9", "_", "-") every match holds
// right after the anchor.
struct SecretPattern {
    const char* expression;
    bool caseInsensitive;
    std::string_view anchor;
    std::size_t keyCharactersAfterAnchor;
};

// The credential patterns: the pairing token assignments, Anthropic and OpenAI keys (project,
// service account and admin keys included), bearer credentials, the token header.
std::span<const SecretPattern> secretPatterns();
// Whether `text` holds the pattern's shape, read byte by byte: its anchor (where the pattern
// ignores case, in any ASCII case, and a "k" also as the Kelvin sign, the one character outside
// ASCII that the engine matches to a letter of an anchor) followed by its key characters. A text
// that does not is never handed to the pattern, so no match of it may lie there; one that does
// may still hold none.
bool mayHoldSecret(std::string_view text, const SecretPattern& pattern);
// Whether any pattern's shape lies in `text`: false for nearly every title and folder name, which
// are then given back as they are without the expression engine (nor ICU) being touched.
bool mayHoldAnySecret(std::string_view text);

// Where a credential lies in a text, as byte offsets [first, second).
using SecretStretch = std::pair<std::size_t, std::size_t>;

// Every stretch of the valid UTF-8 `text` that a credential pattern matches, overlapping ones
// included, sorted; the whole text when the expression engine fails on it, so that no text is
// shown unread. Linear in the text whatever it holds.
std::vector<SecretStretch> secretStretches(std::string_view text);
// `text[0, end)` with each of the sorted `stretches` that begins there replaced by `redactionMark`,
// one mark where stretches overlap or touch; a stretch that reaches `end` ends the result with its mark.
std::string withStretchesRedacted(std::string_view text, const std::vector<SecretStretch>& stretches, std::size_t end);

// Every match of the credential patterns replaced by `redactionMark`, in time linear in the text
// whatever it holds; a text the expression engine fails on is redacted whole.
std::string redactSecrets(std::string_view text);
// As much of `redactSecrets(text)` as a use that shows at most `maxChars` characters of it needs,
// reading only a start of the text: the whole when it has at most `maxChars + 1` characters, else a
// start of more than `maxChars + 1` characters, or of more bytes than they may take
// (`unicode_text::bytesForCharacters`), whose every character but the last is the redacted
// text's own, save that a credential's name followed by blanks up to the start's end may stand
// unredacted there. No part of a secret is ever shown.
std::string redactedLead(std::string_view text, std::size_t maxChars);
// Every credential as a tool's encoding of a path writes it (every character but an ASCII letter or
// digit a "-"), which no pattern matches as written: a token assignment or the token header whose
// "=" or ":" became "-" ("KIV-API-TOKEN-<key>", "x-kiv-token--<key>") and a bearer credential whose
// blank did ("Bearer-<key>", its key at least 16 characters), each replaced by `redactionMark` from
// its name to the end of the run of letters, digits and "-" that follows it, since the encoding
// leaves no sign of where its key ended. Credentials as written are `redactSecrets`'s.
std::string redactEncodedSecrets(std::string_view text);
// `redactedLead(text, maxChars)` for a text that follows `before`, as a turn follows the one before
// it: the two read as one text joined at a line break, so that a credential whose name (and its
// "=" or ":") ends `before` and whose key opens `text` is masked in `text` too, as a search of the
// joined turns masks it. Only the end of `before` that could open a credential is read (its blanks
// read as one), so the cost follows `text`.
std::string redactedLeadAfter(std::string_view before, std::string_view text, std::size_t maxChars);
// A title as rows carry it: redacted first, then cut at a word to `maxChars` characters with "…"
// (`word_cut::cutAtWord`), so that a cut can never leave the visible start of a credential behind.
std::string redactedTitle(std::string_view text, std::size_t maxChars);
