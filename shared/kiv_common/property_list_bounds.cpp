// Measures what a property list would build without building anything: XML by its element tags,
// binary by walking the object references from the top object with an explicit stack.

#include "kiv_common/property_list_bounds.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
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

// Where the markup that opens at `at` and is no element ends, as libplist reads it, just past its
// last character: a comment at the first "-->" after its "<!--" (so "<!-->" and "<!--->" open
// one), a CDATA section at "]]>", a processing instruction at "?>", and a declaration at its first
// ">", or where a "[" comes first, its internal subset's "]>". Nothing when it never ends, or when
// a processing instruction or an internal subset holds a "<" the parser could read otherwise (an
// element inside one, which no property list has).
std::optional<std::size_t> markupEnd(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at);
    auto endOf = [&text](std::string_view closer, std::size_t from) -> std::optional<std::size_t> {
        const std::size_t found = text.find(closer, from);
        if (found == std::string_view::npos) return std::nullopt;
        return found + closer.size();
    };
    if (rest.starts_with("<!--")) return endOf("-->", at + 4);
    if (rest.starts_with("<![CDATA[")) return endOf("]]>", at + 9);
    std::optional<std::size_t> end;
    std::size_t body = at + 2;
    if (rest.starts_with("<?")) {
        end = endOf("?>", body);
    } else {
        const std::size_t closer = text.find('>', body);
        const std::size_t subset = text.substr(0, closer).find('[', body);
        if (subset != std::string_view::npos) {
            body = subset + 1;
            end = endOf("]>", body);
        } else if (closer != std::string_view::npos) {
            end = closer + 1;
        }
    }
    if (!end) return std::nullopt;
    for (std::size_t inner = text.find('<', body); inner < *end; inner = text.find('<', inner + 1)) {
        if (rest.starts_with("<?") || (inner + 1 < text.size() && text[inner + 1] != '!' && text[inner + 1] != '?')) {
            return std::nullopt;
        }
    }
    return end;
}

// The element tags of XML, skipping comments, CDATA sections, declarations and processing
// instructions as the parser does (markupEnd). Every element but the "plist" around the whole is a
// value or a key: XML has no references, so nothing is built more than once. A closer with no
// container open, or markup whose end the measure cannot tell, is refused: either would let the
// parser nest deeper than the depth counted here.
PropertyListExtent xmlExtent(std::string_view text) {
    int depth = 0;
    std::uint64_t values = 0;
    std::size_t at = text.find('<');
    while (at != std::string_view::npos) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<!") || rest.starts_with("<?")) {
            const auto end = markupEnd(text, at);
            // A comment or CDATA section that never ends hides the rest from the parser too.
            if (!end && (rest.starts_with("<!--") || rest.starts_with("<![CDATA["))) break;
            if (!end) return PropertyListExtent::unbalanced;
            at = text.find('<', *end);
            continue;
        }
        const auto end = tagEnd(text, at);
        if (!end) return PropertyListExtent::unbalanced;
        const bool closing = rest.starts_with("</");
        std::string_view tag = text.substr(at + (closing ? 2 : 1), *end - at - (closing ? 2 : 1));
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
        at = text.find('<', *end + 1);
    }
    return PropertyListExtent::withinBounds;
}

class BinaryPropertyList {
public:
    explicit BinaryPropertyList(std::string_view bytes) : bytes_(bytes) {}

    // False when the trailer does not describe the bytes.
    bool readTrailer() {
        if (bytes_.size() < 8 + 32) return false;
        const std::size_t trailer = bytes_.size() - 32;
        offsetSize_ = byteAt(trailer + 6);
        referenceSize_ = byteAt(trailer + 7);
        objectCount_ = number(trailer + 8, 8).value_or(0);
        topObject_ = number(trailer + 16, 8).value_or(0);
        offsetTable_ = number(trailer + 24, 8).value_or(0);
        if (!(offsetSize_ >= 1 && offsetSize_ <= 8 && referenceSize_ >= 1 && referenceSize_ <= 8 &&
              topObject_ < objectCount_ && offsetTable_ < trailer && objectCount_ <= (trailer - offsetTable_) / offsetSize_)) {
            return false;
        }
        readCanonicalObjects();
        return true;
    }

    // The first object of the table at the same offset: objects that share an offset are one
    // object, read and measured once, so that a table naming one container many times costs no
    // more than the container.
    std::uint64_t canonical(std::uint64_t object) const { return canonical_[static_cast<std::size_t>(object)]; }

    std::uint64_t topObject() const { return topObject_; }
    std::uint64_t objectCount() const { return objectCount_; }

    // Whether every object of the offset table reads whole: each string, data and container's
    // length is written at a width of 1, 2, 4 or 8 bytes and what it describes lies before the
    // offset table, and each reference names an object of the table. libplist reads a length of any
    // width 2^n, the low bytes of a 16-byte one included, so a length the measure could not read
    // would hide a container's children, or a string's NUL, from it.
    bool objectsReadWhole() const {
        for (std::uint64_t object = 0; object < objectCount_; ++object) {
            if (canonical(object) != object) continue;
            const auto described = header(object);
            if (!described) return false;
            if (!described->holdsReferences) continue;
            for (std::uint64_t index = 0; index < described->count; ++index) {
                if (reference(*described, index) >= objectCount_) return false;
            }
        }
        return true;
    }

    // Whether the object is a string (ASCII, UTF-8 or UTF-16) holding a NUL character; one that
    // does not read whole may hold one.
    bool stringHoldsNul(std::uint64_t object) const {
        const auto described = header(object);
        if (!described) return true;
        if (described->characterUnit == 0) return false;
        for (std::uint64_t index = 0; index < described->count; ++index) {
            const std::size_t position = described->contentAt + static_cast<std::size_t>(index) * described->characterUnit;
            if (byteAt(position) == 0 && (described->characterUnit == 1 || byteAt(position + 1) == 0)) return true;
        }
        return false;
    }

    // The objects an array, set or dictionary refers to (a dictionary's keys too); nothing for a
    // scalar. Only for objects that read whole.
    std::optional<std::vector<std::uint64_t>> children(std::uint64_t object) const {
        const auto described = header(object);
        if (!described || !described->holdsReferences) return std::nullopt;
        std::vector<std::uint64_t> references;
        references.reserve(static_cast<std::size_t>(described->count));
        for (std::uint64_t index = 0; index < described->count; ++index) references.push_back(reference(*described, index));
        return std::optional(std::move(references));
    }

private:
    void readCanonicalObjects() {
        canonical_.resize(static_cast<std::size_t>(objectCount_));
        std::unordered_map<std::uint64_t, std::uint64_t> firstAtOffset;
        for (std::uint64_t object = 0; object < objectCount_; ++object) {
            const std::uint64_t offset = *number(offsetTable_ + object * offsetSize_, offsetSize_);
            canonical_[static_cast<std::size_t>(object)] = firstAtOffset.try_emplace(offset, object).first->second;
        }
    }

    // What an object's marker and length say: `count` references (a dictionary's keys and values
    // both), characters of `characterUnit` bytes, or bytes of data, from `contentAt`.
    struct Header {
        bool holdsReferences = false;
        std::size_t characterUnit = 0;
        std::uint64_t count = 0;
        std::size_t contentAt = 0;
    };

    // Nothing when the object's length cannot be read or runs into the offset table.
    std::optional<Header> header(std::uint64_t object) const {
        // The objects lie between the header and the offset table.
        auto offset = number(offsetTable_ + object * offsetSize_, offsetSize_);
        if (!offset || *offset < 8 || *offset >= offsetTable_) return std::nullopt;
        const std::uint8_t marker = byteAt(*offset);
        const std::uint8_t kind = marker >> 4;
        Header described;
        std::size_t unit = 1;
        switch (kind) {
        case 0x4: break;                                           // data
        case 0x5: case 0x7: described.characterUnit = 1; break;   // ASCII, UTF-8
        case 0x6: described.characterUnit = unit = 2; break;       // UTF-16
        case 0xA: case 0xC: case 0xD: described.holdsReferences = true; unit = referenceSize_; break;
        default: return Header{};                                  // a scalar, whose size the parser checks
        }
        std::size_t at = *offset + 1;
        std::uint64_t count = marker & 0x0F;
        if (count == 0x0F) {
            // The length follows as an integer object: 0x1n and 2^n bytes.
            if (at >= offsetTable_ || (byteAt(at) >> 4) != 0x1 || (byteAt(at) & 0x0F) > 3) return std::nullopt;
            const std::size_t width = std::size_t{1} << (byteAt(at) & 0x0F);
            auto extended = number(at + 1, width);
            if (!extended || at + 1 + width > offsetTable_) return std::nullopt;
            count = *extended;
            at += 1 + width;
        }
        if (kind == 0xD) {
            if (count > std::numeric_limits<std::uint64_t>::max() / 2) return std::nullopt;
            count *= 2;
        }
        if (count > (offsetTable_ - at) / unit) return std::nullopt;
        described.count = count;
        described.contentAt = at;
        return described;
    }

    std::uint64_t reference(const Header& container, std::uint64_t index) const {
        return number(container.contentAt + index * referenceSize_, referenceSize_).value_or(objectCount_);
    }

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
    std::vector<std::uint64_t> canonical_;
};

// Depth-first from the top object with the path of containers held on an explicit stack, which
// never grows past the depth bound (a cycle is just a path that gets too long). A container once
// measured is not walked again: its height and its count of values (itself, its keys and its
// values, each shared one counted every time it is used, as libplist copies it) are kept, so a
// shared object costs one visit however often it is used. No count grows past twice the bound, as
// every count is checked as it grows and an ancestor holds at least what its descendants do.
PropertyListExtent binaryExtent(std::string_view bytes) {
    BinaryPropertyList plist(bytes);
    if (!plist.readTrailer() || !plist.objectsReadWhole()) return PropertyListExtent::unreadable;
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
    const std::uint64_t topObject = plist.canonical(plist.topObject());
    auto top = plist.children(topObject);
    if (!top) return PropertyListExtent::withinBounds;  // a scalar: one value
    path.push_back({topObject, std::move(*top)});
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next == step.children.size()) {
            const Measured done{step.below.height + 1, step.below.values};
            measured[static_cast<std::size_t>(step.object)] = done;
            path.pop_back();
            if (!path.empty() && !holds(done)) return PropertyListExtent::tooManyValues;
            continue;
        }
        const std::uint64_t child = plist.canonical(step.children[step.next++]);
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
    if (!plist.readTrailer()) return true;
    for (std::uint64_t object = 0; object < plist.objectCount(); ++object) {
        if (plist.canonical(object) == object && plist.stringHoldsNul(object)) return true;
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
