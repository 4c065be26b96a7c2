#pragma once
// Where a run of UTF-8 bytes cut at an arbitrary byte (a file window, a network chunk) stops in
// the middle of a character, so the reader can drop or keep those bytes instead of losing the
// whole text to one cut character.

#include <cstddef>
#include <string_view>

namespace utf8_tail {

bool isContinuationByte(char byte);

// How many bytes at the end begin a character that the bytes do not finish: a lead byte within
// the last three bytes that announces a longer sequence than follows it, followed only by
// continuation bytes. 0 when the text ends on a whole character (or on a byte that starts none).
std::size_t unfinishedLength(std::string_view bytes);

}  // namespace utf8_tail
