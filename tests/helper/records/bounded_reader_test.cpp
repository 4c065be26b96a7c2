// The one reader of records, property lists and caches: a regular file within the size bound is
// read whole; anything else (a FIFO, a link to an endless device, a folder, a larger file) is no
// file, at once and without reading it; JSON deeper than the bound is no document.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sys/stat.h>

#include "records/record_file.h"
#include "frame/property_list.h"
#include "kiv_common/property_list_bounds.h"
#include "support/binary_property_list.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBound = 64;

struct FileCase {
    std::string name;
    // Puts the item at the path.
    void (*make)(const fs::path& path);
    std::optional<std::string> expected;
};

std::ostream& operator<<(std::ostream& out, const FileCase& file) { return out << file.name; }

const std::string kContent = "{\"version\":\"6.29.0\"}";

class BoundedReader : public ::testing::TestWithParam<FileCase> {
protected:
    TempHome home;
};

TEST_P(BoundedReader, ReadsOnlyABoundedRegularFile) {
    const fs::path path = home.path() / "record.json";
    GetParam().make(path);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(readBoundedRegularFile(path, kBound), GetParam().expected);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

INSTANTIATE_TEST_SUITE_P(
    Items, BoundedReader,
    ::testing::Values(
        FileCase{"RegularFile", [](const fs::path& path) { writeFile(path, kContent); }, kContent},
        FileCase{"EmptyFile", [](const fs::path& path) { writeFile(path, ""); }, ""},
        FileCase{"ExactlyTheBound", [](const fs::path& path) { writeFile(path, std::string(kBound, 'x')); },
                 std::string(kBound, 'x')},
        FileCase{"LinkToARegularFile",
                 [](const fs::path& path) {
                     writeFile(path.parent_path() / "target.json", kContent);
                     fs::create_symlink("target.json", path);
                 },
                 kContent},
        FileCase{"Missing", [](const fs::path&) {}, std::nullopt},
        FileCase{"Oversized", [](const fs::path& path) { writeFile(path, std::string(kBound + 1, 'x')); },
                 std::nullopt},
        FileCase{"Fifo", [](const fs::path& path) { ::mkfifo(path.c_str(), 0600); }, std::nullopt},
        FileCase{"LinkToDevZero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }, std::nullopt},
        FileCase{"Folder", [](const fs::path& path) { fs::create_directory(path); }, std::nullopt}),
    [](const auto& info) { return info.param.name; });

std::string nestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string nestedObjects(int depth) {
    std::string text;
    for (int level = 1; level < depth; ++level) text += "{\"a\":";
    return text + "{}" + std::string(depth - 1, '}');
}

// `element` `count` times over as the members of one array (or of one object, for a member).
std::string repeated(const std::string& open, const std::string& element, int count, const std::string& close) {
    std::string text = open;
    text.reserve(open.size() + count * (element.size() + 1) + close.size());
    for (int index = 0; index < count; ++index) {
        if (index) text += ',';
        text += element;
    }
    return text + close;
}

// About 100 KB of siblings: a cache, a record or a reply of this size must be read at once.
constexpr int kSiblings = 33000;

std::string manyMembers() {
    std::string text = "{";
    for (int index = 0; index < kSiblings / 4; ++index) text += (index ? ",\"" : "\"") + std::to_string(index) + "\":{}";
    return text + "}";
}

struct TextCase {
    std::string name;
    std::string text;
    bool accepted;
};

std::ostream& operator<<(std::ostream& out, const TextCase& text) { return out << text.name; }

class BoundedJSONText : public ::testing::TestWithParam<TextCase> {};

template <typename Work>
std::chrono::steady_clock::duration timed(Work work) {
    const auto started = std::chrono::steady_clock::now();
    work();
    return std::chrono::steady_clock::now() - started;
}

// A document within the depth bound reads as the library's own parse of it reads (duplicate keys,
// numbers, a byte order mark and all), in time linear in its length: within a few times the
// library's plain parse of the same text, timed beside it so that a busy machine slows both alike.
// One nested deeper, or no JSON at all, is no document.
TEST_P(BoundedJSONText, ReadsExactlyTheDocumentsWithinTheBound) {
    const std::string& text = GetParam().text;
    std::optional<nlohmann::json> parsed;
    const auto bounded = timed([&] { parsed = parseBoundedJSON(text); });
    const auto plain = timed([&] { [[maybe_unused]] const auto value = nlohmann::json::parse(text, nullptr, false); });
    EXPECT_LT(bounded, 4 * plain + std::chrono::milliseconds(250));
    ASSERT_EQ(parsed.has_value(), GetParam().accepted);
    if (parsed) EXPECT_EQ(*parsed, nlohmann::json::parse(text));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BoundedJSONText,
    ::testing::Values(
        TextCase{"ArraysAtTheBound", nestedArrays(maximumJSONDepth), true},
        TextCase{"ArraysOneDeeper", nestedArrays(maximumJSONDepth + 1), false},
        TextCase{"ObjectsAtTheBound", nestedObjects(maximumJSONDepth), true},
        TextCase{"ObjectsOneDeeper", nestedObjects(maximumJSONDepth + 1), false},
        TextCase{"AnObjectAroundArraysAtTheBound", "{\"a\":" + nestedArrays(maximumJSONDepth) + "}", false},
        TextCase{"FarTooDeep", nestedArrays(20000), false},
        // Depth counts nesting, not how many containers there are, nor which of them is deepest.
        TextCase{"ManyShallowContainers", repeated("[", "[[]]", 5000, "]"), true},
        TextCase{"TheBoundReachedTwice",
                 "[" + nestedArrays(maximumJSONDepth - 1) + "," + nestedArrays(maximumJSONDepth - 1) + "]", true},
        TextCase{"ADeepContainerAfterShallowOnes", "[[],{}," + nestedArrays(maximumJSONDepth) + "]", false},
        TextCase{"Members", "{\"a\":[1,{\"b\":null}]}", true},
        TextCase{"ADuplicateKeyTakesItsLastValue", "{\"a\":1,\"b\":[2],\"a\":{\"c\":[3]}}", true},
        TextCase{"AScalar", " 3 ", true},
        TextCase{"ANumberBeyondALong", "[18446744073709551616]", true},
        TextCase{"AByteOrderMark", "\xEF\xBB\xBF{}", true},
        TextCase{"Unfinished", "{\"a\":", false},
        TextCase{"Empty", "", false},
        TextCase{"TextAfterTheDocument", "{} {}", false},
        TextCase{"AComment", "/* a */ {}", false},
        TextCase{"ATrailingComma", "[1,]", false},
        TextCase{"InvalidUTF8", "[\"\xFF\"]", false},
        TextCase{"ALoneSurrogate", "[\"\\ud800\"]", false},
        TextCase{"ANumberBeyondADouble", "[1e400]", false},
        // Siblings by the hundred thousand: each read once, not once per sibling that follows.
        TextCase{"ManyEmptyObjects", repeated("[", "{}", kSiblings, "]"), true},
        TextCase{"ManyEmptyArrays", repeated("[", "[]", kSiblings, "]"), true},
        TextCase{"ManySmallRows", repeated("[", "{\"id\":\"a\",\"n\":[1,2]}", kSiblings / 8, "]"), true},
        TextCase{"ManyMembers", manyMembers(), true},
        TextCase{"ManyObjectsThenOneTooDeep", repeated("[", "{}", kSiblings, "," + nestedArrays(maximumJSONDepth) + "]"),
                 false},
        TextCase{"ManyObjectsThenNoEnd", repeated("[", "{}", kSiblings, ","), false}),
    [](const auto& info) { return info.param.name; });

TEST(BoundedJSON, ADeepRecordFileIsNoRecord) {
    TempHome home;
    writeFile(home.path() / "active.json", "{\"version\":" + nestedArrays(100000) + "}");
    EXPECT_FALSE(readJSONFile(home.path() / "active.json"));
}

PropertyListValue nestedPropertyList(int depth) {
    PropertyListValue value{PropertyListArray{}};
    for (int level = 1; level < depth; ++level) value = PropertyListValue{PropertyListArray{value}};
    return PropertyListValue{PropertyListDictionary{{"Label", PropertyListValue{std::string("x")}}, {"Deep", value}}};
}

TEST(BoundedPropertyList, RefusesListsDeeperThanTheBoundInEitherForm) {
    for (const auto format : {PropertyListFormat::xml, PropertyListFormat::binary}) {
        const auto within = serializePropertyList(nestedPropertyList(maximumPropertyListDepth - 1), format);
        const auto deeper = serializePropertyList(nestedPropertyList(maximumPropertyListDepth), format);
        ASSERT_TRUE(within && deeper);
        EXPECT_TRUE(parsePropertyList(*within));
        EXPECT_FALSE(parsePropertyList(*deeper));
    }
}

// An array of `values` values in all, itself included.
PropertyListValue arrayOfValues(std::uint64_t values) {
    PropertyListArray items;
    for (std::uint64_t index = 1; index < values; ++index) items.push_back(PropertyListValue{static_cast<std::int64_t>(index)});
    return PropertyListValue{items};
}

TEST(BoundedPropertyList, RefusesListsOfMoreValuesThanTheBoundInEitherForm) {
    for (const auto format : {PropertyListFormat::xml, PropertyListFormat::binary}) {
        const auto within = serializePropertyList(arrayOfValues(maximumPropertyListValues), format);
        const auto over = serializePropertyList(arrayOfValues(maximumPropertyListValues + 1), format);
        ASSERT_TRUE(within && over);
        EXPECT_EQ(parsePropertyList(*within), arrayOfValues(maximumPropertyListValues));
        EXPECT_EQ(measurePropertyList(*over), PropertyListExtent::tooManyValues);
        EXPECT_FALSE(parsePropertyList(*over));
    }
    // Each copy of a shared object counts: 37,456 values and keys are read, 299,600 are not.
    EXPECT_TRUE(parsePropertyList(sharedChildrenPropertyList(5, 8)));
    EXPECT_FALSE(parsePropertyList(sharedChildrenPropertyList(6, 8)));
}

}  // namespace
