// The one reader of records, property lists and caches: a regular file within the size bound is
// read whole; anything else (a FIFO, a link to an endless device, a folder, a larger file) is no
// file, at once and without reading it; JSON deeper than the bound is no document.

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

#include "records/record_file.h"
#include "frame/property_list.h"
#include "kiv_common/property_list_depth.h"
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

TEST(BoundedJSON, RefusesDocumentsDeeperThanTheBound) {
    EXPECT_TRUE(parseBoundedJSON(nestedArrays(maximumJSONDepth)));
    EXPECT_FALSE(parseBoundedJSON(nestedArrays(maximumJSONDepth + 1)));
    EXPECT_FALSE(parseBoundedJSON("{\"a\":" + nestedArrays(maximumJSONDepth) + "}"));
    EXPECT_FALSE(parseBoundedJSON(nestedArrays(20000)));
    // Depth counts nesting, not how many containers there are.
    std::string wide = "[";
    for (int index = 0; index < 5000; ++index) wide += index ? ",[[]]" : "[[]]";
    EXPECT_TRUE(parseBoundedJSON(wide + "]"));
    EXPECT_FALSE(parseBoundedJSON("{\"a\":"));
    EXPECT_EQ(parseBoundedJSON("{\"a\":[1,{\"b\":null}]}"), nlohmann::json::parse("{\"a\":[1,{\"b\":null}]}"));
}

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

}  // namespace
