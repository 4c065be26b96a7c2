// The eight-bytes-at-once tests and the ASCII lower-casing, against the same question asked of each
// byte on its own, for every byte value in every lane.

#include <gtest/gtest.h>

#include <array>

#include "frame/byte_words.h"

namespace {

std::uint64_t wordOf(const std::array<unsigned char, 8>& bytes) {
    return byte_words::load(reinterpret_cast<const char*>(bytes.data()));
}

TEST(ByteWords, EachTestAgreesWithTheBytesOneByOne) {
    for (int value = 0; value < 256; ++value) {
        for (std::size_t lane = 0; lane < 8; ++lane) {
            // The other lanes hold bytes that neither match nor are capitals.
            std::array<unsigned char, 8> bytes{'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
            bytes[lane] = static_cast<unsigned char>(value);
            const std::uint64_t word = wordOf(bytes);
            EXPECT_EQ(byte_words::holdsByte(word, '"'), value == '"') << value << " in lane " << lane;
            EXPECT_EQ(byte_words::holdsByteBelow(word, 0x20), value < 0x20) << value << " in lane " << lane;

            std::array<unsigned char, 8> lowered = bytes;
            if (value >= 'A' && value <= 'Z') lowered[lane] = static_cast<unsigned char>(value + ('a' - 'A'));
            EXPECT_EQ(byte_words::asciiLowercased(word), wordOf(lowered)) << value << " in lane " << lane;
        }
    }
}

TEST(ByteWords, LowerCasingLeavesNeighboursAlone) {
    const std::array<unsigned char, 8> mixed{'@', 'A', 'Z', '[', 0xC3, 0x89, 'a', 0xFF};
    const std::array<unsigned char, 8> lowered{'@', 'a', 'z', '[', 0xC3, 0x89, 'a', 0xFF};
    EXPECT_EQ(byte_words::asciiLowercased(wordOf(mixed)), wordOf(lowered));
}

}  // namespace
