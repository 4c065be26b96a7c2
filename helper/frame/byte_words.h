#pragma once
// Eight bytes tested at once, for scans over long texts (transcript lines, JSON strings) that skip
// the runs holding nothing of interest and look at single bytes only near a hit. Each test is exact
// about whether some byte matches, not about which one.

#include <cstdint>
#include <cstring>

namespace byte_words {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

inline std::uint64_t load(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Some byte of `word` is below `bound`, which must be at most 0x80.
constexpr bool holdsByteBelow(std::uint64_t word, unsigned char bound) {
    return ((word - kOnes * bound) & ~word & kHighBits) != 0;
}

constexpr bool holdsByte(std::uint64_t word, unsigned char byte) { return holdsByteBelow(word ^ (kOnes * byte), 1); }

// `word` with its ASCII capitals made small letters, every other byte as it was.
constexpr std::uint64_t asciiLowercased(std::uint64_t word) {
    const std::uint64_t sevenBits = word & ~kHighBits;
    // Per byte below 0x80, without carries between bytes: the high bit of the first sum is set from
    // 'A' on, that of the second from one past 'Z' on, so their difference marks the capitals.
    const std::uint64_t fromA = sevenBits + kOnes * (0x80 - 'A');
    const std::uint64_t pastZ = sevenBits + kOnes * (0x80 - 'Z' - 1);
    const std::uint64_t capitals = (fromA ^ pastZ) & ~word & kHighBits;
    return word | (capitals >> 2);
}

}  // namespace byte_words
