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

// A launch agent (a label and a program) whose "Shared" value is `levels` arrays, each holding
// `fanOut` (at most 14) references to the next, the last as many to one string: a few hundred bytes
// whose tree, with every shared child copied, holds about fanOut^levels values.
inline std::string sharedChildrenPropertyList(int levels, int fanOut) {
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
        objects.push_back(static_cast<char>(0xA0 + fanOut) + std::string(static_cast<std::size_t>(fanOut), next));
    }
    objects.push_back(binaryASCIIString("leaf"));
    return binaryPropertyList(objects, 0);
}
