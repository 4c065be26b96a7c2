// The in-place record on disk: what reads as a record, how it is written, and which property-list
// path it may name.

#include "in_place/in_place_record.h"

#include "in_place_fixture.h"
#include "verbs/runtime_state.h"
#include "support/helper_error_text.h"

namespace {

using nlohmann::json;

class InPlaceRecordTest : public InPlaceTest {
protected:
    void writeRecordText(const std::string& text) { writeFile(helper().paths().inPlaceURL(), text); }
    void writeRecordPath(const std::string& plistPath) {
        writeRecordText(json{{"plistPath", plistPath}, {"adoptedAt", "2026-05-01T09:30:00Z"}}.dump());
    }
};

struct LoadCase {
    const char* name;
    std::optional<std::string> text;  // nothing: no file
    std::optional<InPlaceRecord> expected;
};

TEST_F(InPlaceRecordTest, LoadsOnlyAWholeRecord) {
    const std::string path = "/Users/me/Library/LaunchAgents/com.kiv.ziradez-ezoduv.plist";
    const LoadCase cases[] = {
        {"no file", std::nullopt, std::nullopt},
        {"required fields only", json{{"plistPath", path}, {"adoptedAt", "2026-05-01T09:30:00Z"}}.dump(),
         InPlaceRecord{.plistPath = path, .adoptedAt = "2026-05-01T09:30:00Z"}},
        {"every field",
         json{{"plistPath", path}, {"appDir", "/Users/me/kiv"}, {"serverInstanceId", "abc"}, {"adoptedAt", "t"}}.dump(),
         InPlaceRecord{.plistPath = path, .appDir = "/Users/me/kiv", .serverInstanceId = "abc", .adoptedAt = "t"}},
        {"not JSON", "{plistPath", std::nullopt},
        {"not an object", "[1]", std::nullopt},
        {"no plist path", json{{"adoptedAt", "t"}}.dump(), std::nullopt},
        {"no adoption time", json{{"plistPath", path}}.dump(), std::nullopt},
        {"path of another type", json{{"plistPath", 7}, {"adoptedAt", "t"}}.dump(), std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::filesystem::remove(helper().paths().inPlaceURL());
        if (testCase.text) writeRecordText(*testCase.text);
        EXPECT_EQ(loadInPlace(helper()), testCase.expected);
    }
}

TEST_F(InPlaceRecordTest, AnyFileTurnsInPlaceManagementOnEvenOneThatDoesNotDecode) {
    EXPECT_FALSE(inPlaceActive(helper()));
    writeRecordText("not a record");
    EXPECT_TRUE(inPlaceActive(helper()));
    EXPECT_EQ(loadInPlace(helper()), std::nullopt);
    removeInPlace(helper());
    EXPECT_FALSE(inPlaceActive(helper()));
    removeInPlace(helper());  // a missing record is no failure
}

TEST_F(InPlaceRecordTest, IsWrittenPrivatelyWithoutItsAbsentFields) {
    std::filesystem::remove_all(helper().paths().runtimeRoot());
    saveInPlace(helper(), InPlaceRecord{.plistPath = "/p.plist", .adoptedAt = "2026-05-01T09:30:00Z"});
    EXPECT_EQ(modeOf(helper().paths().inPlaceURL()), 0600);
    EXPECT_EQ(json::parse(readFile(helper().paths().inPlaceURL())),
              (json{{"plistPath", "/p.plist"}, {"adoptedAt", "2026-05-01T09:30:00Z"}}));
}

TEST_F(InPlaceRecordTest, OnlyTheCanonicalLaunchAgentPathIsEverLoaded) {
    const std::string canonical = plist().string();
    const std::string folder = plist().parent_path().string();
    struct PathCase {
        const char* name;
        std::optional<std::string> recorded;  // nothing: no record
        bool accepted;
    };
    const PathCase cases[] = {
        {"no record", std::nullopt, true},
        {"canonical", canonical, true},
        {"canonical through dot segments", folder + "/./../LaunchAgents/com.kiv.ziradez-ezoduv.plist", true},
        {"another file in the folder", folder + "/com.example.other.plist", false},
        {"the same name elsewhere", "/tmp/com.kiv.ziradez-ezoduv.plist", false},
        {"relative", "com.kiv.ziradez-ezoduv.plist", false},
        {"empty", "", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::filesystem::remove(helper().paths().inPlaceURL());
        if (testCase.recorded) writeRecordPath(*testCase.recorded);
        const std::string error = helperErrorOf([&] { canonicalInPlacePlist(helper()); });
        EXPECT_EQ(error, testCase.accepted ? "" : "The in-place ownership record points at an unexpected plist.");
    }
    writeRecordText("undecodable");  // reads as no record: the canonical path
    EXPECT_EQ(canonicalInPlacePlist(helper()), plist());
}

}  // namespace
