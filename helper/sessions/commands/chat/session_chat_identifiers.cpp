/*
 * Reads the options that name a thread or turn, normalizes them and refuses bad ones by throwing,
 * and derives the fork reference from a thread's key. Provider and thread id are lower-cased,
 * while handles keep their case.
 */
#include "sessions/commands/chat/session_chat_identifiers.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "platform/crypto_library.h"
#include "sessions/commands/chat/session_chat_rules.h"
#include "sessions/rows/session_ids.h"
#include "encoding/hex_digits.h"
#include "text/text_regex.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr std::size_t kForkReferenceLength = 32;

// A missing option and a blank one both become "", so callers need a single emptiness test.
std::string trimmedOption(const std::string& name, const CommandArguments& args) {
    return trimWhitespaceAndNewlines(args.option(name).value_or(""));
}

}  // namespace

SessionChatIds sessionChatIds(const CommandArguments& args) {
    SessionChatIds ids{unicode_text::lowercased(trimmedOption("--provider", args)),
                       unicode_text::lowercased(trimmedOption("--thread-id", args))};
    if (ids.provider.empty()) throw HelperError("--provider is required");
    if (ids.threadId.empty()) throw HelperError("--thread-id is required");
    // Runs on the trimmed, lower-cased pair, which is exactly what the caller then puts into the
    // path.
    if (auto refusal = sessionChatValidationError(ids.provider, ids.threadId)) throw HelperError(*refusal);
    return ids;
}

std::string sessionChatHandle(const std::string& name, const CommandArguments& args, const std::string& pattern) {
    const std::string value = trimmedOption(name, args);
    if (value.empty()) throw HelperError(name + " is required");
    if (!TextRegex(pattern).matchesWhole(value)) throw HelperError(name + " is not a shape Kiv recognizes");
    return value;
}

std::string sessionForkReference(const std::string& provider, const std::string& threadId) {
    // SHA-256 gives 32 bytes, hence 64 hexadecimal digits; the reference keeps the first half, 128
    // bits.
    const std::string digest = digestOf(DigestAlgorithm::sha256, sessionChatTargetKey(provider, threadId));
    return lowercaseHex(digest).substr(0, kForkReferenceLength);
}
