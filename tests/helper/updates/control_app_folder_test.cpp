// The installed application folder as the install rule lays it out (cmake --install of this build)
// is one the helper updates, and only with the modules the application opens; the build tree's
// program folder, which has no Info.plist beside its programs, never is; and only a folder signed
// by the trusted key passes the check before a swap.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "support/helper_error_text.h"
#include "support/run_program.h"
#include "support/temp_home.h"
#include "encoding/base64.h"
#include "support/build_tree.h"
#include "test_update_signing.h"
#include "update_archives.h"
#include "updates/control_app_folder.h"

namespace fs = std::filesystem;

namespace {

// Gives the key in the raw form the checks compare with; the test key itself is kept as base64,
// and text that does not decode would end the test at value().
std::string trustedTestKey() { return base64::decode(testUpdateSigningKey().publicKeyBase64).value(); }

TEST(ControlAppFolder, TheInstalledFolderIsAKivControlFolderOfThisVersionAndWholeOnlyWithItsModules) {
    TempHome home;
    // Runs the real install rule with the temporary home as its prefix, so the folder tested is
    // the one cmake lays out and not one the test wrote by hand.
    const ProgramRun install = runProgram(kiv_build::cmakeCommand,
                                          {"--install", kiv_build::buildFolder, "--prefix", home.path().string()},
                                          currentProcessEnvironment());
    // Everything below reads the installed folder, so a failed install stops the test here and
    // shows what cmake printed.
    ASSERT_EQ(install.exitStatus, 0) << install.standardError;
    const fs::path installed = home.path() / "Kiv Control";
    const fs::path programs = fs::path(kiv_build::helperBinary).parent_path();
    // The install rule's output is signed here because the check further down refuses a folder
    // without a signature, however whole it is.
    signControlAppFolder(installed);

    EXPECT_TRUE(isControlAppFolder(installed));
    // helperErrorOf turns the thrown helper error into its text, so an empty string means the
    // check passed without an error.
    EXPECT_EQ(helperErrorOf([&] {
                  verifyStagedControlApp(installed, KIV_PROJECT_SHORT_VERSION, KIV_PROJECT_BUILD_NUMBER, trustedTestKey());
              }),
              "");
    EXPECT_EQ(bundleBuildNumber(installed), KIV_PROJECT_BUILD_NUMBER);
    EXPECT_FALSE(isControlAppFolder(programs));

    // A folder signed without one of its modules is signed, yet not whole.
    for (const std::string& module : controlAppModules()) {
        // Each round takes away one module and leaves the others in place, so every entry of
        // controlAppModules is shown to be needed by itself.
        const fs::path file = installed / controlAppModulesFolderName / module;
        const fs::path aside = home.path() / module;
        fs::rename(file, aside);
        // Signing again after the module is gone makes the signature match what is left. With the
        // earlier signature the check would fail for the changed content, with the same message,
        // and would prove nothing about the missing module.
        signControlAppFolder(installed);
        EXPECT_EQ(helperErrorOf([&] {
                      verifyStagedControlApp(installed, KIV_PROJECT_SHORT_VERSION, KIV_PROJECT_BUILD_NUMBER,
                                             trustedTestKey());
                  }),
                  "The downloaded app failed its signature check.")
            << module;
        // Puts the module back so that the next round lacks just one. The signature is out of date
        // at this point, but the next round signs again before it checks.
        fs::rename(aside, file);
    }
}

TEST(ControlAppFolder, AFolderWithALinkLeadingOutsideFailsTheWholenessCheck) {
    TempHome home;
    const fs::path app = home.path() / "Kiv Control";
    writeControlAppFolder(app, "2.0.0", 8);
    // The target is the folder that holds the app folder, so the link leads out of it. It is made
    // before signing, which leaves the link's target as the one reason to refuse.
    fs::create_symlink(home.path(), app / "home");
    signControlAppFolder(app);

    EXPECT_EQ(helperErrorOf([&] { verifyStagedControlApp(app, "2.0.0", 8, trustedTestKey()); }),
              "The downloaded app failed its signature check.");

    fs::remove(app / "home");
    // A relative target is resolved from the link's own folder, so this one stays inside. The
    // outside link is removed first and the folder signed anew, which shows that links as such are
    // allowed.
    fs::create_symlink("Info.plist", app / "inside");
    signControlAppFolder(app);
    EXPECT_EQ(helperErrorOf([&] { verifyStagedControlApp(app, "2.0.0", 8, trustedTestKey()); }), "");

    fs::remove(app / "kiv-launchd");
    fs::create_symlink("kiv-control", app / "kiv-launchd");
    EXPECT_EQ(helperErrorOf([&] { verifyStagedControlApp(app, "2.0.0", 8, trustedTestKey()); }),
              "The downloaded app failed its signature check.")
        << "each program must be a regular file of its own";
}

// The signature covers every file and link of the folder at any depth, whatever its name; a
// folder that was never signed, was signed by another key or changed in any way after signing
// fails the same check as a folder that is not whole.
TEST(ControlAppFolder, OnlyAFolderUnchangedSinceTheTrustedKeySignedItPassesTheSignatureCheck) {
    // One row of the table: signer signs the finished folder, then afterSigning may alter it, and
    // passes tells whether the check should still accept it. signer is a plain pointer to a key
    // that the key functions hand out by reference, so the row does not own it.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> afterSigning;
        const TestUpdateSigningKey* signer;
        bool passes;
    };
    const auto nothing = [](const fs::path&) {};
    // Each row departs from the first, passing one in a single way, so a refusal can be put down
    // to that one difference.
    const std::vector<Case> cases{
        {"signed by the trusted key", nothing, &testUpdateSigningKey(), true},
        {"never signed", [](const fs::path& app) { fs::remove(app / "Signature"); }, &testUpdateSigningKey(), false},
        {"signed by another key", nothing, &untrustedUpdateSigningKey(), false},
        {"a program changed", [](const fs::path& app) { writeFile(app / "kiv-launchd", "#!/bin/sh\nexit 1\n"); },
         &testUpdateSigningKey(), false},
        {"a nested file changed",
         [](const fs::path& app) { writeFile(app / "Resources/pet folder/pet.json", "{\"name\":\"other\"}"); },
         &testUpdateSigningKey(), false},
        {"a file added", [](const fs::path& app) { writeFile(app / "Resources/extra", ""); }, &testUpdateSigningKey(),
         false},
        {"a link added", [](const fs::path& app) { fs::create_symlink("Info.plist", app / "Resources/again"); },
         &testUpdateSigningKey(), false},
        {"a link retargeted",
         [](const fs::path& app) {
             // A link cannot be pointed elsewhere in place, so it is removed and made again. The
             // old target ../Info.plist and the new ../kiv-control both lie inside the folder, so
             // the rule about outside links does not apply and the signature has to notice the
             // change.
             fs::remove(app / "Resources/readme");
             fs::create_symlink("../kiv-control", app / "Resources/readme");
         },
         &testUpdateSigningKey(), false},
        {"a file removed", [](const fs::path& app) { fs::remove(app / "Resources/pet folder/pet.json"); },
         &testUpdateSigningKey(), false},
        {"a damaged signature", [](const fs::path& app) { writeFile(app / "Signature", "not base64\n"); },
         &testUpdateSigningKey(), false},
    };
    for (const Case& item : cases) {
        // A fresh home for each row keeps one row's change from reaching the next.
        TempHome home;
        const fs::path app = home.path() / "Kiv Control";
        writeControlAppFolder(app, "2.0.0", 8);
        // The nested file, with a space in its folder's name, and the link are laid down before
        // signing. The rows that later change, remove or retarget them therefore touch signed
        // content.
        writeFile(app / "Resources/pet folder/pet.json", "{\"name\":\"kiv\"}");
        fs::create_symlink("../Info.plist", app / "Resources/readme");
        signControlAppFolder(app, *item.signer);
        // Must run after signing; a change made earlier would be signed along with the rest and
        // the check would pass.
        item.afterSigning(app);

        EXPECT_EQ(helperErrorOf([&] { verifyStagedControlApp(app, "2.0.0", 8, trustedTestKey()); }),
                  item.passes ? "" : "The downloaded app failed its signature check.")
            << item.name;
    }
}

TEST(ControlAppFolder, AFolderHoldingSomethingOtherThanFilesFoldersAndLinksHasNoManifest) {
    TempHome home;
    const fs::path app = home.path() / "Kiv Control";
    writeControlAppFolder(app, "2.0.0", 8);
    // Shows that the plain folder has a manifest, so the refusal below comes from the pipe alone.
    ASSERT_TRUE(appFolderManifest(app));
    ASSERT_EQ(::mkfifo((app / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(appFolderManifest(app));
    // The pipe has to go before the next case, or the manifest would still be refused because of
    // it and the file name would go untested.
    fs::remove(app / "pipe");
    writeFile(app / "two\nlines", "");
    EXPECT_FALSE(appFolderManifest(app)) << "a line break in a name would let one manifest describe two folders";
}

TEST(UpdateSigningKey, TheTestKeyIsTrustedOnlyUnderAnHonouredTestHome) {
    TempHome home;
    const std::string release = base64::decode(update_signing::releasePublicKeyBase64).value();
    ASSERT_EQ(release.size(), 32u);
    EXPECT_EQ(trustedUpdateSigningKey(updateTestEnvironment(home)), trustedTestKey());
    EXPECT_EQ(trustedUpdateSigningKey(home.environment()), release);
    // Keeps the test key set and changes just the home, so the fall back to the release key comes
    // from the home's path.
    Environment outsideATestHome = updateTestEnvironment(home);
    outsideATestHome["KIV_CONTROL_TEST_HOME"] = "/home/someone";
    EXPECT_EQ(trustedUpdateSigningKey(outsideATestHome), release);
    // Here the home is honoured but the key text does not decode; the result is the release key,
    // not an error and not an empty key.
    Environment damaged = updateTestEnvironment(home);
    damaged[update_signing::testPublicKeyVariable] = "not a key";
    EXPECT_EQ(trustedUpdateSigningKey(damaged), release);
}

}  // namespace
