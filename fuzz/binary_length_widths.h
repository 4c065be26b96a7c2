#pragma once
// A binary property list written again with every string, data and container length at another
// width: the same objects, references and tree, so whatever reads the list whole must read the
// copy alike, and whatever cannot read a width must refuse the copy rather than misread it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv_fuzz {

namespace binary_widths_detail {

inline std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < width; ++index) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + index]);
    return value;
}

inline std::string bigEndianBytes(std::uint64_t value, std::size_t width) {
    std::string bytes(width, '\0');
    for (std::size_t index = 0; index < width && index < 8; ++index) {
        bytes[width - 1 - index] = static_cast<char>((value >> (8 * index)) & 0xFF);
    }
    return bytes;
}

// The length an object's marker gives (`length`, none for a scalar or a length no reader takes,
// one of more than 8 bytes), where its content begins (`size`), and whether its header lies within
// `slot`, the bytes up to the next object.
struct LengthHeader {
    std::optional<std::uint64_t> length;
    std::size_t size = 1;
    bool withinSlot = true;
};

inline LengthHeader lengthHeader(std::string_view slot) {
    const auto marker = static_cast<std::uint8_t>(slot[0]);
    const std::uint8_t kind = marker >> 4;
    if (kind != 0x4 && kind != 0x5 && kind != 0x6 && kind != 0x7 && kind != 0xA && kind != 0xC && kind != 0xD) return {};
    if ((marker & 0x0F) != 0x0F) return {static_cast<std::uint64_t>(marker & 0x0F), 1, true};
    if (slot.size() < 2) return {std::nullopt, 1, false};
    if ((static_cast<std::uint8_t>(slot[1]) >> 4) != 0x1) return {};
    const std::size_t width = std::size_t{1} << (static_cast<std::uint8_t>(slot[1]) & 0x0F);
    if (slot.size() < 2 + width) return {std::nullopt, 1, false};
    if (width > 8) return {};
    return {bigEndian(slot, 2, width), 2 + width, true};
}

}  // namespace binary_widths_detail

// `bytes` with each length that can be written in 2^widthExponent bytes written so (a zero
// exponent keeps lengths below 15 in the marker), the offset table in 8-byte offsets; nothing when
// no length was rewritten, or when the list is not laid out plainly enough to copy: its trailer
// and offsets unreadable, or an object whose header or content runs into the next object.
inline std::optional<std::string> withLengthWidth(std::string_view bytes, int widthExponent) {
    using namespace binary_widths_detail;
    if (!bytes.starts_with("bplist00") || bytes.size() < 8 + 32) return std::nullopt;
    const std::size_t trailer = bytes.size() - 32;
    const std::size_t offsetSize = static_cast<std::uint8_t>(bytes[trailer + 6]);
    const std::size_t referenceSize = static_cast<std::uint8_t>(bytes[trailer + 7]);
    const std::uint64_t objectCount = bigEndian(bytes, trailer + 8, 8);
    const std::uint64_t offsetTable = bigEndian(bytes, trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || referenceSize < 1 || offsetTable < 8 || offsetTable > trailer ||
        objectCount > (trailer - offsetTable) / offsetSize) {
        return std::nullopt;
    }
    std::vector<std::uint64_t> offsets;
    for (std::uint64_t object = 0; object < objectCount; ++object) {
        offsets.push_back(bigEndian(bytes, static_cast<std::size_t>(offsetTable + object * offsetSize), offsetSize));
        if (offsets.back() < 8 || offsets.back() >= offsetTable) return std::nullopt;
    }
    if (offsets.empty()) return std::nullopt;
    std::vector<std::uint64_t> starts = offsets;
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    const std::size_t width = std::size_t{1} << widthExponent;
    std::string copy(bytes.substr(0, static_cast<std::size_t>(starts.front())));
    std::map<std::uint64_t, std::uint64_t> moved;
    bool rewritten = false;
    for (std::size_t index = 0; index < starts.size(); ++index) {
        const std::uint64_t end = index + 1 < starts.size() ? starts[index + 1] : offsetTable;
        const std::string_view slot = bytes.substr(static_cast<std::size_t>(starts[index]),
                                                   static_cast<std::size_t>(end - starts[index]));
        moved[starts[index]] = copy.size();
        const LengthHeader header = lengthHeader(slot);
        const auto marker = static_cast<std::uint8_t>(slot[0]);
        const std::uint8_t kind = marker >> 4;
        const std::uint64_t unit = kind == 0x6 ? 2 : kind == 0xD ? 2 * referenceSize : kind >= 0xA ? referenceSize : 1;
        // A header or content running into the next object reads differently once that one moves.
        if (!header.withinSlot || (header.length && *header.length > (slot.size() - header.size) / unit)) {
            return std::nullopt;
        }
        const std::optional<std::uint64_t> length = header.length;
        const bool fits =
            length && (widthExponent == 0 ? *length < 15 : width >= 8 || *length >> (8 * width) == 0);
        if (!fits) {
            copy += slot;
            continue;
        }
        if (widthExponent == 0) {
            copy += static_cast<char>((marker & 0xF0) | *length);
        } else {
            copy += static_cast<char>(marker | 0x0F);
            copy += static_cast<char>(0x10 | widthExponent);
            copy += bigEndianBytes(*length, width);
        }
        copy += slot.substr(header.size);
        rewritten = true;
    }
    if (!rewritten) return std::nullopt;
    const std::uint64_t newTable = copy.size();
    for (const std::uint64_t offset : offsets) copy += bigEndianBytes(moved[offset], 8);
    std::string tail(bytes.substr(trailer));
    tail[6] = 8;
    tail.replace(24, 8, bigEndianBytes(newTable, 8));
    return copy + tail;
}

}  // namespace kiv_fuzz
