#pragma once
// The message a chat command hands to a thread: all of standard input, decoded, trimmed and
// checked before anything reaches the server. It never appears in an argument, a log line or an
// error sentence.

#include <cstddef>
#include <string>
#include <string_view>

// User-perceived characters one turn may carry.
inline constexpr std::size_t kSessionChatPromptCharacterLimit = 32000;
// Bytes read from standard input at most: room for 32,000 characters of long emoji sequences and
// combining marks, and blank padding around them, while an endless input cannot fill the memory.
inline constexpr std::size_t kSessionChatPromptByteLimit = 4 * 1024 * 1024;
// How long the caller may take to write and close the input.
inline constexpr double kSessionChatPromptSeconds = 30;

// The bytes decoded (ill-formed sequences as U+FFFD) and trimmed of white space and line breaks.
// Throws "The message is empty" or "That message is too long for one turn (32,000 characters max)".
std::string sessionChatPromptFrom(std::string_view bytes);

// The prompt from standard input; also throws the too-long sentence when more than the byte limit
// arrives, and "The message did not arrive on standard input in time" when it is not closed.
std::string readSessionChatPrompt();
