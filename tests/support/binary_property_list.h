#pragma once
// Binary property lists laid out object by object, for shapes no writer makes: objects that refer to
// themselves, chains past the depth bound, containers that share their children.

#include <cstdint>
#include <string>
#include <vector>

// "bplist00", the objects, an offset table of one-byte offsets and the trailer (one-byte object
// references), so at most 255 objects within 255 bytes.
inline std::string binaryPropertyList(const std::vector<std::string>& objects, std::uint8_t top) {
    std::string bytes = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        offsets += static_cast<char>(bytes.size());
        bytes += object;
    }
    const auto tableOffset = static_cast<char>(bytes.size());
    bytes += offsets;
    bytes += std::string(6, '\0') + '\x01' + '\x01';
    bytes += std::string(7, '\0') + static_cast<char>(objects.size());
    bytes += std::string(7, '\0') + static_cast<char>(top);
    bytes += std::string(7, '\0') + tableOffset;
    return bytes;
}

// An ASCII string object of fewer than 256 characters.
inline std::string binaryASCIIString(const std::string& text) {
    if (text.size() < 15) return static_cast<char>(0x50 + text.size()) + text;
    return std::string("\x5F\x10") + static_cast<char>(text.size()) + text;
}

// The marker of a string, data or container of kind `kind` (0x5 an ASCII string, 0xA an array)
// whose length follows as an integer of 2^widthExponent bytes, as no writer writes a small one.
inline std::string binaryLengthOfWidth(char kind, int widthExponent, std::uint64_t length) {
    std::string bytes{static_cast<char>((kind << 4) | 0x0F), static_cast<char>(0x10 | widthExponent)};
    const std::size_t width = std::size_t{1} << widthExponent;
    for (std::size_t index = 0; index < width; ++index) {
        const std::size_t shift = 8 * (width - 1 - index);
        bytes += static_cast<char>(shift < 64 ? (length >> shift) & 0xFF : 0);
    }
    return bytes;
}

// A launch agent (a label and a program) whose "Shared" value is `levels` arrays, each holding
// `fanOut` (at most 14) references to the next, the last as many to one string: a few hundred bytes
// whose tree, with every shared child copied, holds about fanOut^levels values. With
// `firstCountWidthExponent`, the first of those arrays writes its count as an integer of
// 2^firstCountWidthExponent bytes.
inline std::string sharedChildrenPropertyList(int levels, int fanOut, int firstCountWidthExponent = -1) {
    const char firstArray = 7;
    std::vector<std::string> objects{
        std::string("\xD3\x01\x03\x06\x02\x04") + firstArray,  // Label, ProgramArguments, Shared
        binaryASCIIString("Label"),
        binaryASCIIString("com.example.shared"),
        binaryASCIIString("ProgramArguments"),
        std::string("\xA1\x05", 2),
        binaryASCIIString("/bin/true"),
        binaryASCIIString("Shared"),
    };
    for (int level = 0; level < levels; ++level) {
        const char next = static_cast<char>(firstArray + level + 1);
        const std::string references(static_cast<std::size_t>(fanOut), next);
        if (level == 0 && firstCountWidthExponent >= 0) {
            objects.push_back(binaryLengthOfWidth(0xA, firstCountWidthExponent, static_cast<std::uint64_t>(fanOut)) + references);
        } else {
            objects.push_back(static_cast<char>(0xA0 + fanOut) + references);
        }
    }
    objects.push_back(binaryASCIIString("leaf"));
    return binaryPropertyList(objects, 0);
}
