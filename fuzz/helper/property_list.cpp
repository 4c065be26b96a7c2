// Property lists (launch agents, the installed application's Info.plist), XML or binary: the depth
// check keeps every tree that reaches libplist and the value conversion within its bound, and a
// value read comes back unchanged through the binary form.

#include <cmath>

#include "fuzz_target.h"
#include "platform/property_list.h"
#include "property_list_depth.h"

namespace {

// The nesting of arrays and dictionaries (a scalar 0), and whether a real that is not a number
// (which equals nothing, itself included) is anywhere inside.
struct PropertyListShape {
    int depth = 0;
    bool holdsNaN = false;
};

PropertyListShape propertyListShape(const PropertyListValue& value) {
    PropertyListShape shape;
    auto inner = [&shape](const PropertyListValue& element) {
        const PropertyListShape below = propertyListShape(element);
        shape.depth = std::max(shape.depth, below.depth + 1);
        shape.holdsNaN = shape.holdsNaN || below.holdsNaN;
    };
    if (const auto* array = value.array()) {
        shape.depth = 1;
        for (const auto& element : *array) inner(element);
    } else if (const auto* dictionary = value.dictionary()) {
        shape.depth = 1;
        for (const auto& [key, element] : *dictionary) inner(element);
    } else if (const auto* real = std::get_if<double>(&value.value)) {
        shape.holdsNaN = std::isnan(*real);
    }
    return shape;
}

}  // namespace

KIV_FUZZ_TARGET(property_list) {
    const bool withinBound = propertyListDepthWithinBound(bytes);
    const std::optional<PropertyListValue> value = parsePropertyList(std::string(bytes));
    if (!value) return;
    KIV_FUZZ_PROMISE(withinBound);
    const PropertyListShape shape = propertyListShape(*value);
    KIV_FUZZ_PROMISE(shape.depth <= maximumPropertyListDepth);
    if (shape.holdsNaN) return;
    // Nothing only for what the format cannot hold (a NUL inside a string, a date out of range).
    if (const auto binary = serializePropertyList(*value, PropertyListFormat::binary)) {
        KIV_FUZZ_PROMISE(propertyListDepthWithinBound(*binary));
        const auto reread = parsePropertyList(*binary);
        KIV_FUZZ_PROMISE(reread.has_value());
        KIV_FUZZ_PROMISE(reread && *reread == *value);
    }
}
