// Status against a home folder whose state files were replaced by what a corrupted home or a
// hostile local process could leave: a FIFO, a link to an endless device, a folder, a huge file,
// a document nested far too deep, a property list whose containers share their children. Each
// reads as no record, and the run keeps its bounds.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "helper/hostile/bounded_reply.h"
#include "support/binary_property_list.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "support/unused_port.h"

namespace {

namespace fs = std::filesystem;

// What stands at the path of a state file.
enum class Replacement { fifo, endlessDeviceLink, folder, oversized, deeplyNested, sharingChildren, sharingBehindAWideCount };

std::string nested(const std::string& open, const std::string& close, int depth) {
    std::string text;
    for (int level = 0; level < depth; ++level) text += open;
    for (int level = 0; level < depth; ++level) text += close;
    return text;
}

void place(Replacement replacement, const fs::path& path, bool propertyList) {
    fs::create_directories(path.parent_path());
    switch (replacement) {
    case Replacement::fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; break;
    case Replacement::endlessDeviceLink: fs::create_symlink("/dev/zero", path); break;
    case Replacement::folder: fs::create_directory(path); break;
    case Replacement::oversized: writeFile(path, std::string(maximumStateFileBytes + 1, ' ') + "{}"); break;
    case Replacement::deeplyNested:
        // As deep as the documents that overflowed the stack of the property-list conversion and
        // of the reply writer before depth was bounded.
        writeFile(path, propertyList ? "<plist version=\"1.0\"><dict><key>Label</key>" +
                                           nested("<array>", "</array>", 20000) + "</dict></plist>"
                                     : nested("[", "]", 20000));
        break;
    case Replacement::sharingChildren:
        // A few hundred bytes that libplist would expand into 8^15 values; no JSON at all.
        writeFile(path, sharedChildrenPropertyList(15, 8));
        break;
    case Replacement::sharingBehindAWideCount:
        // The same behind an array count written in 16 bytes, which libplist reads by its low bytes.
        writeFile(path, sharedChildrenPropertyList(15, 8, 4));
        break;
    }
}

std::string replacementName(Replacement replacement) {
    switch (replacement) {
    case Replacement::fifo: return "Fifo";
    case Replacement::endlessDeviceLink: return "LinkToDevZero";
    case Replacement::folder: return "Folder";
    case Replacement::oversized: return "Oversized";
    case Replacement::deeplyNested: return "DeeplyNested";
    case Replacement::sharingChildren: return "SharingChildren";
    case Replacement::sharingBehindAWideCount: return "SharingBehindAWideCount";
    }
    return "Unknown";
}

class HostileStateFiles : public ::testing::TestWithParam<Replacement> {
protected:
    TempHome home;
};

TEST_P(HostileStateFiles, StatusReadsThemAsNoRecord) {
    Environment environment = home.environment();
    environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    const KivControlHelper helper(environment);
    const HelperPaths& paths = helper.paths();
    for (const fs::path* record : {&paths.manifestURL(), &paths.transactionURL(), &paths.inPlaceURL(),
                                   &paths.inPlaceConfigurationURL(), &paths.maintenanceLeaseURL(),
                                   &paths.clipboardReceiptURL(), &paths.cursorProbeCacheURL(), &paths.lastProofURL()}) {
        place(GetParam(), *record, false);
    }
    for (const fs::path* plist : {&paths.plistURL(), &paths.recoveryPlistURL()}) place(GetParam(), *plist, true);

    const ProgramRun run = runHelper({"status"}, environment);
    const nlohmann::json reply = boundedReply(run);
    EXPECT_EQ(reply.value("ok", false), true) << run.standardOutput.substr(0, 300);
    const nlohmann::json details = reply.value("details", nlohmann::json::object());
    EXPECT_EQ(details.value("installed", true), false) << "a manifest was read";
}

// A support folder replaced by a link is refused as unsafe; no command writes its caches, or sweeps
// temporary files, in the folder the link points to.
TEST(HostileSupportFolder, ALinkedSupportFolderIsNeverWrittenThrough) {
    TempHome home;
    Environment environment = home.environment();
    environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    const KivControlHelper helper(environment);
    const fs::path elsewhere = home.path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(helper.paths().support().parent_path());
    fs::create_directory_symlink(elsewhere, helper.paths().support());

    for (const std::vector<std::string>& command : {std::vector<std::string>{"claude-sessions"},
                                                    std::vector<std::string>{"claude-sessions", "--fresh"},
                                                    std::vector<std::string>{"status"}}) {
        const ProgramRun run = runHelper(command, environment);
        boundedReply(run);
        EXPECT_TRUE(fs::is_empty(elsewhere)) << command.back() << " wrote " << fs::directory_iterator(elsewhere)->path();
    }
}

INSTANTIATE_TEST_SUITE_P(Replacements, HostileStateFiles,
                         ::testing::Values(Replacement::fifo, Replacement::endlessDeviceLink, Replacement::folder,
                                           Replacement::oversized, Replacement::deeplyNested,
                                           Replacement::sharingChildren, Replacement::sharingBehindAWideCount),
                         [](const auto& info) { return replacementName(info.param); });

}  // namespace
