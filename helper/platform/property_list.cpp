// Converts between libplist's node trees and the helper's plain property-list values, so that no
// code outside this file handles libplist memory.

#include "frame/property_list.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/plist_library.h"
#include "kiv_common/property_list_bounds.h"

namespace {

// Frees a node tree on every way out of a conversion.
class NodeTree {
public:
    NodeTree(const PlistLibrary& library, plist_t root) : library_(library), root_(root) {}
    ~NodeTree() {
        if (root_) library_.freeNode(root_);
    }
    NodeTree(const NodeTree&) = delete;
    NodeTree& operator=(const NodeTree&) = delete;
    plist_t get() const { return root_; }

private:
    const PlistLibrary& library_;
    plist_t root_;
};

// The conversion recurses once per level of containers, so it keeps a bound of its own rather than
// trusting the measure of the bytes: a tree deeper than a property list may be is no value, and
// the conversion notes that it was cut there.
struct Conversion {
    const PlistLibrary& plist;
    bool cutAtDepthBound = false;
};

// `depth` counts the containers around `node`.
std::optional<PropertyListValue> valueOf(Conversion& conversion, plist_t node, int depth);

std::optional<PropertyListValue> arrayOf(Conversion& conversion, plist_t node, int depth) {
    const PlistLibrary& plist = conversion.plist;
    PropertyListArray items;
    uint32_t count = plist.arraySize(node);
    items.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
        auto item = valueOf(conversion, plist.arrayItem(node, index), depth + 1);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return PropertyListValue{std::move(items)};
}

std::optional<PropertyListValue> dictionaryOf(Conversion& conversion, plist_t node, int depth) {
    const PlistLibrary& plist = conversion.plist;
    PropertyListDictionary entries;
    plist_dict_iter iterator = nullptr;
    plist.newDictionaryIterator(node, &iterator);
    bool complete = true;
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist.nextDictionaryItem(node, iterator, &key, &item);
        if (!key) break;
        auto value = item ? valueOf(conversion, item, depth + 1) : std::nullopt;
        if (value) entries.insert_or_assign(key, std::move(*value));
        std::free(key);  // allocated by libplist with the C allocator
        if (!value) {
            complete = false;
            break;
        }
    }
    std::free(iterator);
    if (!complete) return std::nullopt;
    return PropertyListValue{std::move(entries)};
}

std::optional<PropertyListValue> valueOf(Conversion& conversion, plist_t node, int depth) {
    const PlistLibrary& plist = conversion.plist;
    switch (plist.nodeType(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist.boolValue(node, &value);
        return PropertyListValue{value != 0};
    }
    case PLIST_UINT: {
        // libplist keeps signed values in the same 64 bits.
        uint64_t value = 0;
        plist.integerValue(node, &value);
        return PropertyListValue{static_cast<std::int64_t>(value)};
    }
    case PLIST_UID: {
        // Keyed-archive references have no type of their own here; their number is what they hold.
        uint64_t value = 0;
        plist.uidValue(node, &value);
        return PropertyListValue{static_cast<std::int64_t>(value)};
    }
    case PLIST_REAL: {
        double value = 0;
        plist.realValue(node, &value);
        return PropertyListValue{value};
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist.stringValue(node, &length);
        return PropertyListValue{text ? std::string(text, length) : std::string()};
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        auto bytes = reinterpret_cast<const std::uint8_t*>(plist.dataValue(node, &length));
        return PropertyListValue{bytes ? PropertyListData(bytes, bytes + length) : PropertyListData()};
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist.dateValue(node, &seconds, &microseconds);
        return PropertyListValue{PropertyListDate{seconds + microseconds / 1e6}};
    }
    case PLIST_ARRAY:
    case PLIST_DICT:
        if (depth >= maximumPropertyListDepth) {
            conversion.cutAtDepthBound = true;
            return std::nullopt;
        }
        return plist.nodeType(node) == PLIST_ARRAY ? arrayOf(conversion, node, depth)
                                                   : dictionaryOf(conversion, node, depth);
    default:
        return std::nullopt;
    }
}

// libplist stores dates as whole seconds and microseconds, each in 32 bits.
plist_t newDate(const PlistLibrary& plist, double secondsSince2001) {
    if (!std::isfinite(secondsSince2001)) return nullptr;
    double whole = std::floor(secondsSince2001);
    double microseconds = std::round((secondsSince2001 - whole) * 1e6);
    if (microseconds >= 1e6) {
        whole += 1;
        microseconds = 0;
    }
    if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max()) return nullptr;
    return plist.newDate(static_cast<int32_t>(whole), static_cast<int32_t>(microseconds));
}

bool holdsNull(const std::string& text) { return text.find('\0') != std::string::npos; }

// A new node tree for `value`; nullptr when some part cannot be written (a string with a NUL
// character, a date beyond libplist's range).
plist_t nodeOf(const PlistLibrary& plist, const PropertyListValue& value);

plist_t arrayNode(const PlistLibrary& plist, const PropertyListArray& items) {
    plist_t array = plist.newArray();
    for (const auto& item : items) {
        plist_t child = nodeOf(plist, item);
        if (!child) {
            plist.freeNode(array);
            return nullptr;
        }
        plist.appendArrayItem(array, child);
    }
    return array;
}

plist_t dictionaryNode(const PlistLibrary& plist, const PropertyListDictionary& entries) {
    plist_t dictionary = plist.newDictionary();
    for (const auto& [key, item] : entries) {
        plist_t child = holdsNull(key) ? nullptr : nodeOf(plist, item);
        if (!child) {
            plist.freeNode(dictionary);
            return nullptr;
        }
        plist.setDictionaryItem(dictionary, key.c_str(), child);
    }
    return dictionary;
}

plist_t nodeOf(const PlistLibrary& plist, const PropertyListValue& value) {
    struct Writer {
        const PlistLibrary& plist;
        plist_t operator()(bool flag) const { return plist.newBool(flag ? 1 : 0); }
        plist_t operator()(std::int64_t number) const { return plist.newInteger(static_cast<uint64_t>(number)); }
        plist_t operator()(double number) const { return plist.newReal(number); }
        plist_t operator()(const std::string& text) const { return holdsNull(text) ? nullptr : plist.newString(text.c_str()); }
        plist_t operator()(const PropertyListData& bytes) const {
            return plist.newData(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        plist_t operator()(const PropertyListDate& date) const { return newDate(plist, date.secondsSince2001); }
        plist_t operator()(const PropertyListArray& items) const { return arrayNode(plist, items); }
        plist_t operator()(const PropertyListDictionary& entries) const { return dictionaryNode(plist, entries); }
    };
    return std::visit(Writer{plist}, value.value);
}

// Copies a buffer that libplist allocated and hands it back to libplist's own release function.
std::string takeBuffer(const PlistLibrary& plist, char* bytes, uint32_t length) {
    std::string text(bytes, length);
    plist.releaseBuffer(bytes);
    return text;
}

}  // namespace

PropertyListReading readPropertyList(const std::string& bytes) {
    const PlistLibrary* plist = PlistLibrary::shared();
    if (!plist || bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return {};
    // libplist builds and frees its trees recursively, and so does the conversion below: a deep
    // document, or one that would build too many values, is refused before either sees it.
    if (measurePropertyList(bytes) != PropertyListExtent::withinBounds || !propertyListTextsHoldNoNul(bytes)) {
        return {};
    }
    auto length = static_cast<uint32_t>(bytes.size());
    plist_t root = nullptr;
    if (plist->isBinary(bytes.data(), length)) {
        plist->fromBinary(bytes.data(), length, &root);
    } else {
        plist->fromXML(bytes.data(), length, &root);
    }
    NodeTree tree(*plist, root);
    if (!tree.get()) return {};
    Conversion conversion{*plist};
    std::optional<PropertyListValue> value = valueOf(conversion, tree.get(), 0);
    return {std::move(value), conversion.cutAtDepthBound};
}

std::optional<PropertyListValue> parsePropertyList(const std::string& bytes) { return readPropertyList(bytes).value; }

std::optional<std::string> serializePropertyList(const PropertyListValue& value, PropertyListFormat format) {
    const PlistLibrary* plist = PlistLibrary::shared();
    if (!plist) return std::nullopt;
    NodeTree tree(*plist, nodeOf(*plist, value));
    if (!tree.get()) return std::nullopt;
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == PropertyListFormat::xml) {
        plist->toXML(tree.get(), &bytes, &length);
        if (!bytes) return std::nullopt;
        return takeBuffer(*plist, bytes, length);
    }
    plist->toBinary(tree.get(), &bytes, &length);
    if (!bytes) return std::nullopt;
    return takeBuffer(*plist, bytes, length);
}

std::optional<std::map<std::string, std::string>> stringMapEntry(const PropertyListDictionary& dictionary,
                                                                 const std::string& key) {
    auto found = dictionary.find(key);
    if (found == dictionary.end()) return std::nullopt;
    const PropertyListDictionary* entries = found->second.dictionary();
    if (!entries) return std::nullopt;
    std::map<std::string, std::string> strings;
    for (const auto& [name, item] : *entries) {
        const std::string* text = item.string();
        if (!text) return std::nullopt;
        strings.emplace(name, *text);
    }
    return strings;
}
