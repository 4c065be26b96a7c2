// Loading record files: anything short of a whole record reads as no record, without throwing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "frame/json_writer.h"
#include "records/lifecycle_records.h"
#include "records/maintenance_lease.h"
#include "records/record_file.h"
#include "records/runtime_records.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Checks that loadRecord yields a record only when the file can be read, holds JSON and satisfies
// the record type's own fromJSON, and otherwise an empty optional. The fixture's write puts given
// bytes into a temporary home, and the tests load the path it returns.
const RuntimeManifest kManifest{.version = "6.29.0",
                                .generationPath = "/g/6.29.0-0123456789ab",
                                .installedAt = "2026-05-01T09:30:00Z",
                                .previousVersions = {"6.28.0"},
                                .schemaVersion = 2};

class RecordFiles : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path path = home_.path() / name;
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before a test loads it. Opening also truncates, which lets one test
        // reuse a file name.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TempHome home_;
};

TEST_F(RecordFiles, ReadsAWholeRecord) {
    const auto path = write("active.json", json_text::compact(kManifest.toJSON()));
    EXPECT_EQ(loadRecord<RuntimeManifest>(path), kManifest);
}

TEST_F(RecordFiles, AcceptsAnyJSONLayout) {
    // Line breaks, spaces around colons and the escaped slash are all valid JSON; the path reads
    // back as "/x.plist".
    const auto path = write("in-place.json", "\n{\n  \"adoptedAt\" : \"2026-05-01T09:30:00Z\",\n"
                                             "  \"plistPath\" : \"\\/x.plist\"\n}\n");
    const auto record = loadRecord<InPlaceRecord>(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->plistPath, "/x.plist");
}

TEST_F(RecordFiles, AnythingElseReadsAsNoRecord) {
    EXPECT_FALSE(loadRecord<RuntimeManifest>(home_.path() / "missing.json"));
    EXPECT_FALSE(loadRecord<RuntimeManifest>(home_.path()));  // a folder
    EXPECT_FALSE(loadRecord<InPlaceRecord>(write("in-place.json", "{}")));
    EXPECT_FALSE(loadRecord<RuntimeTransaction>(write("transaction.json", "")));
    EXPECT_FALSE(loadRecord<RuntimeTransaction>(write("transaction.json", "{\"candidate\":")));
    EXPECT_FALSE(loadRecord<MaintenanceLease>(write("maintenance-lease.json", "[]")));
    // A lone 0xff byte is not valid UTF-8, so the parse itself fails before any field is looked
    // at.
    EXPECT_FALSE(loadRecord<ClipboardReceipt>(write("clipboard-receipt.json", "{\"digest\":\"\xff\"}")));

}

TEST_F(RecordFiles, UnreadableFileReadsAsNoRecord) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
    const auto unreadable = write("active.json", json_text::compact(kManifest.toJSON()));
    // The content was written whole, so only the failed read can explain the missing record.
    fs::permissions(unreadable, fs::perms::none);
    EXPECT_FALSE(loadRecord<RuntimeManifest>(unreadable));
}

}  // namespace
