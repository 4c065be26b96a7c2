// Property lists (launch agents, the installed application's Info.plist), XML or binary: the
// bounds keep every tree that reaches libplist and the value conversion within their depth and
// count of values, a list that passes the measure converts within the depth bound (the
// conversion's own bound never has to cut one), and a
// value read comes back unchanged through the binary form (when all its text is well-formed; dates
// to the microsecond). The binary form's lengths written at every other width keep the measure's
// verdict where it can read them (1, 2, 4 and 8 bytes) and are refused where it cannot (16
// bytes, which libplist reads by their low bytes), and reading any of them keeps the bounds.

#include <algorithm>
#include <cmath>

#include "binary_length_widths.h"
#include "fuzz_target.h"
#include "frame/property_list.h"
#include "kiv_common/property_list_bounds.h"
#include "text/unicode_text.h"

namespace {

// The nesting of arrays and dictionaries (a scalar 0), the values and keys it holds (itself
// included), and whether anything inside has no exact written form: a real that is not a number
// (which equals nothing, itself included), or a string or key of ill-formed UTF-8 (the writer takes
// text as Unicode).
struct PropertyListShape {
    int depth = 0;
    std::uint64_t values = 1;
    bool holdsUnwritable = false;
};

PropertyListShape propertyListShape(const PropertyListValue& value) {
    PropertyListShape shape;
    auto inner = [&shape](const PropertyListValue& element) {
        const PropertyListShape below = propertyListShape(element);
        shape.depth = std::max(shape.depth, below.depth + 1);
        shape.values += below.values;
        shape.holdsUnwritable = shape.holdsUnwritable || below.holdsUnwritable;
    };
    if (const auto* array = value.array()) {
        shape.depth = 1;
        for (const auto& element : *array) inner(element);
    } else if (const auto* dictionary = value.dictionary()) {
        shape.depth = 1;
        shape.values += dictionary->size();
        for (const auto& [key, element] : *dictionary) {
            inner(element);
            shape.holdsUnwritable = shape.holdsUnwritable || !unicode_text::isValidUTF8(key);
        }
    } else if (const auto* real = std::get_if<double>(&value.value)) {
        shape.holdsUnwritable = std::isnan(*real);
    } else if (const auto* text = value.string()) {
        shape.holdsUnwritable = !unicode_text::isValidUTF8(*text);
    }
    return shape;
}

// Equal, but for dates, which the writer keeps to the microsecond (libplist holds seconds and
// microseconds) while the binary form read may carry a finer fraction.
bool samePropertyListValue(const PropertyListValue& read, const PropertyListValue& reread) {
    if (read.value.index() != reread.value.index()) return false;
    if (const auto* date = std::get_if<PropertyListDate>(&read.value)) {
        // libplist 2.2 moves a date before 2001 with a fraction of a second by up to two seconds
        // when it reads back what it wrote; only later dates are held to the microsecond.
        const double later = std::get<PropertyListDate>(reread.value).secondsSince2001;
        return date->secondsSince2001 < 0 || std::fabs(date->secondsSince2001 - later) < 2e-6;
    }
    if (const auto* array = read.array()) {
        return std::equal(array->begin(), array->end(), reread.array()->begin(), reread.array()->end(), samePropertyListValue);
    }
    if (const auto* dictionary = read.dictionary()) {
        return std::equal(dictionary->begin(), dictionary->end(), reread.dictionary()->begin(), reread.dictionary()->end(),
                          [](const auto& left, const auto& right) {
                              return left.first == right.first && samePropertyListValue(left.second, right.second);
                          });
    }
    return read == reread;
}

// The bounds hold for whatever libplist reads from `bytes`, and a value read comes back unchanged
// through the binary form.
void checkReading(std::string_view bytes) {
    const bool withinBounds = measurePropertyList(bytes) == PropertyListExtent::withinBounds;
    const PropertyListReading reading = readPropertyList(std::string(bytes));
    KIV_FUZZ_PROMISE(!reading.cutAtDepthBound);
    const std::optional<PropertyListValue>& value = reading.value;
    if (!value) return;
    KIV_FUZZ_PROMISE(withinBounds);
    const PropertyListShape shape = propertyListShape(*value);
    KIV_FUZZ_PROMISE(shape.depth <= maximumPropertyListDepth);
    KIV_FUZZ_PROMISE(shape.values <= maximumPropertyListValues);
    if (shape.holdsUnwritable) return;
    // Nothing only for what the format cannot hold (a NUL inside a string, a date out of range).
    if (const auto binary = serializePropertyList(*value, PropertyListFormat::binary)) {
        KIV_FUZZ_PROMISE(measurePropertyList(*binary) == PropertyListExtent::withinBounds);
        const auto reread = parsePropertyList(*binary);
        KIV_FUZZ_PROMISE(reread.has_value());
        KIV_FUZZ_PROMISE(reread && samePropertyListValue(*value, *reread));
    }
}

}  // namespace

KIV_FUZZ_TARGET(property_list) {
    checkReading(bytes);
    if (!bytes.starts_with("bplist00")) return;
    const PropertyListExtent extent = measurePropertyList(bytes);
    const bool holdsNoNul = propertyListTextsHoldNoNul(bytes);
    constexpr int widestReadable = 3;  // 8 bytes
    for (int exponent = 0; exponent <= widestReadable + 1; ++exponent) {
        const auto widened = kiv_fuzz::withLengthWidth(bytes, exponent);
        if (!widened) continue;
        if (exponent <= widestReadable) {
            KIV_FUZZ_PROMISE(measurePropertyList(*widened) == extent);
            KIV_FUZZ_PROMISE(propertyListTextsHoldNoNul(*widened) == holdsNoNul);
        } else {
            KIV_FUZZ_PROMISE(measurePropertyList(*widened) == PropertyListExtent::unreadable);
            KIV_FUZZ_PROMISE(!propertyListTextsHoldNoNul(*widened));
        }
        checkReading(*widened);
    }
}
