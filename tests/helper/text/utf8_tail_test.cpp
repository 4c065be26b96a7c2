// Finding the character that the end of a byte range cuts: only the bytes of a started character
// count, never a whole one or a byte that starts none.

#include <gtest/gtest.h>

#include "text/utf8_tail.h"

namespace {

TEST(UTF8Tail, CountsOnlyTheBytesOfACharacterTheRangeDoesNotFinish) {
    const std::vector<std::pair<std::string, std::size_t>> cases{
        {"", 0},
        {"abc", 0},
        {"caf\xC3\xA9", 0},
        {"caf\xC3", 1},
        {"\xE2\x82", 2},
        {"\xE2", 1},
        {"a\xF0\x9F\x99", 3},
        {"a\xF0\x9F\x99\x82", 0},
        // Stray continuation bytes, or a byte that starts no character, are for the decoder to repair.
        {"\x82\x82\x82", 0},
        {"a\xFF", 0},
    };
    for (const auto& [bytes, unfinished] : cases) {
        EXPECT_EQ(utf8_tail::unfinishedLength(bytes), unfinished) << bytes.size();
    }
}

}  // namespace
