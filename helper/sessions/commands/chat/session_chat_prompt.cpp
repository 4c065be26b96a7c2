/*
 * Reads the message from standard input under a byte and a time limit, then decodes, trims and
 * measures it.
 */
#include "sessions/commands/chat/session_chat_prompt.h"

#include "frame/helper_error.h"
#include "frame/standard_input.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

const char* const kPromptTooLong = "That message is too long for one turn (32,000 characters max)";

}  // namespace

// The cheap byte count spares most prompts the grapheme count. 20,000 two-byte letters are 40,000
// bytes, so they are counted and accepted; 32,001 ASCII letters are counted and refused.
std::string sessionChatPromptFrom(std::string_view bytes) {
    std::string prompt = trimWhitespaceAndNewlines(unicode_text::validUTF8(bytes));
    if (prompt.empty()) throw HelperError("The message is empty");
    // More bytes than the limit allows characters can only be short when most are multi-byte.
    if (prompt.size() > kSessionChatPromptCharacterLimit &&
        unicode_text::graphemeCount(prompt) > kSessionChatPromptCharacterLimit) {
        throw HelperError(kPromptTooLong);
    }
    return prompt;
}

std::string readSessionChatPrompt() {
    StandardInput input = readStandardInput(kSessionChatPromptByteLimit, kSessionChatPromptSeconds);
    // Tested before the timeout, so input that is both too long and late is reported as too long.
    if (input.tooLong) throw HelperError(kPromptTooLong);
    if (input.timedOut) throw HelperError("The message did not arrive on standard input in time");
    return sessionChatPromptFrom(input.bytes);
}
