// The installed application folder as the install rule lays it out is one the helper updates; the
// build tree's program folder, which has no Info.plist beside its programs, never is.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/helper_error_text.h"
#include "support/temp_home.h"
#include "update_archives.h"
#include "updates/control_app_folder.h"
#include "support/build_tree.h"

namespace fs = std::filesystem;

namespace {

TEST(ControlAppFolder, TheInstalledLayoutWithTheBuildsInfoPlistIsAKivControlFolderOfThisVersion) {
    TempHome home;
    const fs::path installed = home.path() / "Kiv Control";
    const fs::path programs = fs::path(kiv_build::helperBinary).parent_path();
    fs::create_directories(installed);
    fs::copy_file(kiv_build::helperBinary, installed / "kiv-control-helper");
    fs::copy_file(kiv_build::launchdBinary, installed / "kiv-launchd");
    fs::copy_file("/bin/true", installed / "kiv-control");
    fs::copy_file(kiv_build::appInfoPlist, installed / "Info.plist");

    EXPECT_TRUE(isControlAppFolder(installed));
    EXPECT_EQ(
        helperErrorOf([&] { verifyStagedControlApp(installed, KIV_PROJECT_SHORT_VERSION, KIV_PROJECT_BUILD_NUMBER); }),
        "");
    EXPECT_EQ(bundleBuildNumber(installed), KIV_PROJECT_BUILD_NUMBER);
    EXPECT_FALSE(isControlAppFolder(programs));
}

TEST(ControlAppFolder, AFolderWithALinkLeadingOutsideFailsTheWholenessCheck) {
    TempHome home;
    const fs::path app = home.path() / "Kiv Control";
    writeControlAppFolder(app, "2.0.0", 8);
    fs::create_symlink(home.path(), app / "home");

    EXPECT_EQ(helperErrorOf([&] { verifyStagedControlApp(app, "2.0.0", 8); }),
              "The downloaded app failed its signature check.");

    fs::remove(app / "home");
    fs::create_symlink("Info.plist", app / "inside");
    EXPECT_EQ(helperErrorOf([&] { verifyStagedControlApp(app, "2.0.0", 8); }), "");

    fs::remove(app / "kiv-launchd");
    fs::create_symlink("kiv-control", app / "kiv-launchd");
    EXPECT_EQ(helperErrorOf([&] { verifyStagedControlApp(app, "2.0.0", 8); }),
              "The downloaded app failed its signature check.")
        << "each program must be a regular file of its own";
}

}  // namespace
