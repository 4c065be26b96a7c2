// Measures what a property list would build without building anything: XML by its element tags,
// binary by walking the object references from the top object with an explicit stack.

#include "kiv_common/property_list_bounds.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

bool isContainerTag(std::string_view name) { return name == "array" || name == "dict"; }

// Where the tag that opens at `at` ends: its ">" outside quoted attribute values, since the parser
// reads a quoted ">" as part of the value. Nothing for a tag that never ends, or for a quoted
// value that holds a "<": no property list has one, and a parser that reads it as markup would
// see elements the measure does not.
std::optional<std::size_t> tagEnd(std::string_view text, std::size_t at) {
    char quote = 0;
    for (std::size_t index = at + 1; index < text.size(); ++index) {
        const char character = text[index];
        if (quote != 0) {
            if (character == quote) quote = 0;
            else if (character == '<') return std::nullopt;
        } else if (character == '"' || character == '\'') {
            quote = character;
        } else if (character == '>') {
            return index;
        }
    }
    return std::nullopt;
}

// The element tags of XML, ignoring comments, CDATA sections, declarations and processing
// instructions, where a "<" does not start an element. Every element but the "plist" around the
// whole is a value or a key: XML has no references, so nothing is built more than once. A closer
// with no container open, or a tag whose end the measure cannot tell, is refused: either would
// let the parser nest deeper than the depth counted here.
PropertyListExtent xmlExtent(std::string_view text) {
    int depth = 0;
    std::uint64_t values = 0;
    std::size_t at = text.find('<');
    while (at != std::string_view::npos) {
        std::string_view rest = text.substr(at);
        std::size_t end = 0;
        std::size_t closerSize = 1;
        if (rest.starts_with("<!--") || rest.starts_with("<![CDATA[")) {
            const std::string_view closer = rest.starts_with("<!--") ? "-->" : "]]>";
            end = text.find(closer, at + 1);
            if (end == std::string_view::npos) break;
            closerSize = closer.size();
        } else if (auto tag = tagEnd(text, at)) {
            end = *tag;
        } else {
            return PropertyListExtent::unbalanced;
        }
        if (!rest.starts_with("<!") && !rest.starts_with("<?")) {
            const bool closing = rest.starts_with("</");
            std::string_view tag = text.substr(at + (closing ? 2 : 1), end - at - (closing ? 2 : 1));
            const bool empty = !closing && tag.ends_with('/');
            const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
            if (!closing && name != "plist" && ++values > maximumPropertyListValues) {
                return PropertyListExtent::tooManyValues;
            }
            if (isContainerTag(name) && closing) {
                if (depth == 0) return PropertyListExtent::unbalanced;
                --depth;
            } else if (isContainerTag(name)) {
                // An empty container ("<array/>") is a level of its own, as it is in the binary form.
                if (depth + 1 > maximumPropertyListDepth) return PropertyListExtent::nestedTooDeeply;
                if (!empty) ++depth;
            }
        }
        at = text.find('<', end + closerSize);
    }
    return PropertyListExtent::withinBounds;
}

class BinaryPropertyList {
public:
    explicit BinaryPropertyList(std::string_view bytes) : bytes_(bytes) {}

    // Nothing when the trailer does not describe the bytes; the parser refuses those.
    bool readTrailer() {
        if (bytes_.size() < 8 + 32) return false;
        const std::size_t trailer = bytes_.size() - 32;
        offsetSize_ = byteAt(trailer + 6);
        referenceSize_ = byteAt(trailer + 7);
        objectCount_ = number(trailer + 8, 8).value_or(0);
        topObject_ = number(trailer + 16, 8).value_or(0);
        offsetTable_ = number(trailer + 24, 8).value_or(0);
        return offsetSize_ >= 1 && offsetSize_ <= 8 && referenceSize_ >= 1 && referenceSize_ <= 8 &&
               topObject_ < objectCount_ && offsetTable_ < trailer &&
               objectCount_ <= (trailer - offsetTable_) / offsetSize_;
    }

    std::uint64_t topObject() const { return topObject_; }

    // Whether the object is a string (ASCII or UTF-16) holding a NUL character; a string whose
    // description runs past the bytes holds none (the parser refuses it).
    bool stringHoldsNul(std::uint64_t object) const {
        auto offset = number(offsetTable_ + object * offsetSize_, offsetSize_);
        if (!offset || *offset >= bytes_.size()) return false;
        const std::uint8_t marker = byteAt(*offset);
        const std::size_t unit = (marker >> 4) == 0x5 ? 1 : (marker >> 4) == 0x6 ? 2 : 0;
        if (unit == 0) return false;
        std::size_t at = *offset + 1;
        std::uint64_t count = marker & 0x0F;
        if (count == 0x0F) {
            if (at >= bytes_.size() || (byteAt(at) >> 4) != 0x1) return false;
            const std::size_t width = std::size_t{1} << (byteAt(at) & 0x0F);
            auto extended = width <= 8 ? number(at + 1, width) : std::nullopt;
            if (!extended) return false;
            count = *extended;
            at += 1 + width;
        }
        if (count > (bytes_.size() - at) / unit) return false;
        for (std::uint64_t index = 0; index < count; ++index) {
            const std::size_t position = at + static_cast<std::size_t>(index) * unit;
            if (byteAt(position) == 0 && (unit == 1 || byteAt(position + 1) == 0)) return true;
        }
        return false;
    }
    std::uint64_t objectCount() const { return objectCount_; }

    // The objects an array, set or dictionary refers to (a dictionary's keys too); nothing for
    // any other object. A container whose description runs past the bytes counts as empty.
    std::optional<std::vector<std::uint64_t>> children(std::uint64_t object) const {
        auto offset = number(offsetTable_ + object * offsetSize_, offsetSize_);
        if (!offset || *offset >= bytes_.size()) return std::nullopt;
        const std::uint8_t marker = byteAt(*offset);
        const std::uint8_t kind = marker >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) return std::nullopt;
        std::size_t at = *offset + 1;
        std::uint64_t count = marker & 0x0F;
        if (count == 0x0F) {
            // The count follows as an integer object: 0x1n and 2^n bytes.
            if (at >= bytes_.size() || (byteAt(at) >> 4) != 0x1) return {};
            const std::size_t width = std::size_t{1} << (byteAt(at) & 0x0F);
            auto extended = width <= 8 ? number(at + 1, width) : std::nullopt;
            if (!extended) return {};
            count = *extended;
            at += 1 + width;
        }
        if (kind == 0xD) count *= 2;
        if (count > (bytes_.size() - at) / referenceSize_) return {};
        std::vector<std::uint64_t> references;
        references.reserve(static_cast<std::size_t>(count));
        for (std::uint64_t index = 0; index < count; ++index) {
            references.push_back(number(at + index * referenceSize_, referenceSize_).value_or(objectCount_));
        }
        return std::optional(std::move(references));
    }

private:
    std::uint8_t byteAt(std::size_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }

    // A big-endian number of `width` bytes at `at`; nothing past the end.
    std::optional<std::uint64_t> number(std::uint64_t at, std::size_t width) const {
        if (at > bytes_.size() || width > bytes_.size() - at) return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t index = 0; index < width; ++index) value = (value << 8) | byteAt(at + index);
        return value;
    }

    std::string_view bytes_;
    std::size_t offsetSize_ = 0;
    std::size_t referenceSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t topObject_ = 0;
    std::uint64_t offsetTable_ = 0;
};

// Depth-first from the top object with the path of containers held on an explicit stack, which
// never grows past the depth bound (a cycle is just a path that gets too long). A container once
// measured is not walked again: its height and its count of values (itself, its keys and its
// values, each shared one counted every time it is used, as libplist copies it) are kept, so a
// shared object costs one visit however often it is used. No count grows past twice the bound, as
// every count is checked as it grows and an ancestor holds at least what its descendants do.
PropertyListExtent binaryExtent(std::string_view bytes) {
    BinaryPropertyList plist(bytes);
    if (!plist.readTrailer()) return PropertyListExtent::withinBounds;
    struct Measured {
        int height = -1;  // none yet
        std::uint64_t values = 0;
    };
    struct Step {
        std::uint64_t object;
        std::vector<std::uint64_t> children;
        std::size_t next = 0;
        Measured below{0, 1};  // the greatest height among the children measured so far, and the values so far
    };
    std::vector<Measured> measured(static_cast<std::size_t>(plist.objectCount()));
    std::vector<Step> path;
    // Adds a measured child to the innermost container; false once the container holds too many values.
    auto holds = [&path](const Measured& child) {
        Measured& below = path.back().below;
        below.height = std::max(below.height, child.height);
        below.values += child.values;
        return below.values <= maximumPropertyListValues;
    };
    auto top = plist.children(plist.topObject());
    if (!top) return PropertyListExtent::withinBounds;  // a scalar: one value
    path.push_back({plist.topObject(), std::move(*top)});
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next == step.children.size()) {
            const Measured done{step.below.height + 1, step.below.values};
            measured[static_cast<std::size_t>(step.object)] = done;
            path.pop_back();
            if (!path.empty() && !holds(done)) return PropertyListExtent::tooManyValues;
            continue;
        }
        const std::uint64_t child = step.children[step.next++];
        if (child >= plist.objectCount()) continue;
        const Measured& known = measured[static_cast<std::size_t>(child)];
        auto children = known.height < 0 ? plist.children(child) : std::nullopt;
        if (known.height >= 0 || !children) {
            const Measured value = known.height >= 0 ? known : Measured{0, 1};  // a scalar has no height
            if (path.size() + static_cast<std::size_t>(value.height) > static_cast<std::size_t>(maximumPropertyListDepth)) {
                return PropertyListExtent::nestedTooDeeply;
            }
            if (!holds(value)) return PropertyListExtent::tooManyValues;
        } else if (path.size() >= static_cast<std::size_t>(maximumPropertyListDepth)) {
            return PropertyListExtent::nestedTooDeeply;
        } else {
            path.push_back({child, std::move(*children)});
        }
    }
    return PropertyListExtent::withinBounds;
}

// A NUL byte anywhere, or a character reference to NUL ("&#0;", "&#x00;").
bool xmlHoldsNul(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return true;
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        std::size_t digits = at + 2;
        if (digits < text.size() && (text[digits] == 'x' || text[digits] == 'X')) ++digits;
        std::size_t end = digits;
        while (end < text.size() && text[end] == '0') ++end;
        if (end > digits && end < text.size() && text[end] == ';') return true;
    }
    return false;
}

bool binaryHoldsNul(std::string_view bytes) {
    BinaryPropertyList plist(bytes);
    if (!plist.readTrailer()) return false;
    for (std::uint64_t object = 0; object < plist.objectCount(); ++object) {
        if (plist.stringHoldsNul(object)) return true;
    }
    return false;
}

}  // namespace

bool propertyListTextsHoldNoNul(std::string_view bytes) {
    return bytes.starts_with("bplist00") ? !binaryHoldsNul(bytes) : !xmlHoldsNul(bytes);
}

PropertyListExtent measurePropertyList(std::string_view bytes) {
    return bytes.starts_with("bplist00") ? binaryExtent(bytes) : xmlExtent(bytes);
}
