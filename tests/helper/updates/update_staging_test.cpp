// stage-app-update through the real helper in a test home, against feeds and archives the tests
// write: the digest is proved before anything is unpacked, and only a whole, matching application
// is recorded as staged.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "records/record_file.h"
#include "support/run_program.h"
#include "support/temp_home.h"
#include "test_update_signing.h"
#include "update_archives.h"

namespace fs = std::filesystem;

namespace {

using UpdateEntryKind = TestArchiveEntry::Kind;

// Each test gets a fresh home, in which publish() writes an archive and the feed that lists it,
// and stage() runs the helper against that feed. The whole run is kept in last_, so a test can
// look at the exit status and standard error after reading the JSON reply. Tests that need an
// unusual feed call publish() first and then overwrite feedFile().
class UpdateStagingTest : public ::testing::Test {
protected:
    fs::path support() const { return home_.path() / "Library/Application Support/Kiv Control"; }
    fs::path updates() const { return support() / "updates"; }
    fs::path archive() const { return home_.path() / "published/update.tar.gz"; }
    fs::path feedFile() const { return home_.path() / "published/appcast.json"; }

    // The application in `entries` is signed with the trusted test key unless `signing` is false.
    void publish(const std::vector<TestArchiveEntry>& entries, const nlohmann::json& feedOverride = nullptr,
                 bool signing = true) {
        fs::create_directories(archive().parent_path());
        // The order matters: the default feed is derived from the archive on disk, so the archive
        // must be complete before testFeedFor is called. A feedOverride left at nullptr becomes a
        // JSON null, which selects that default.
        writeTestArchive(archive(), signing ? signedAppEntries(entries) : entries);
        writeFile(feedFile(), (feedOverride.is_null() ? testFeedFor(archive(), "2.0.0", 8) : feedOverride).dump());
    }

    // The listing made by publish() offers build 8, so the default of 7 makes it an update, and
    // passing "8" makes the installed build equal to the listed one. Output that is not JSON
    // throws here and fails the test.
    nlohmann::json stage(const std::string& currentBuild = "7") {
        last_ = runHelper({"stage-app-update", "--current-version", "1.0.0", "--current-build", currentBuild,
                           "--appcast-url", "file://" + feedFile().string(), "--live-bundle", "/opt/Kiv Control"},
                          updateTestEnvironment(home_));
        return nlohmann::json::parse(last_.standardOutput);
    }

    TempHome home_;
    ProgramRun last_;
};

TEST_F(UpdateStagingTest, AWholeMatchingApplicationIsStagedAndRecorded) {
    publish(controlAppEntries("2.0.0", 8));

    const auto reply = stage();

    // Fatal, because the paths and records checked below exist only after a successful staging;
    // the raw output is printed to show what came back instead.
    ASSERT_EQ(reply["message"], "Update 2.0.0 verified and staged") << last_.standardOutput;
    EXPECT_EQ(last_.exitStatus, 0);
    // The listed build number names the working folder, so build 8 is unpacked below updates/8.
    const fs::path staged = updates() / "8/extract/Kiv Control";
    EXPECT_EQ(reply["details"]["reason"], "staged");
    EXPECT_EQ(reply["details"]["stagedAppPath"], staged.string());
    EXPECT_EQ(reply["details"]["sha256"], sha256(archive()));
    const auto pending = readJSONFile(updates() / "pending.json");
    // The record is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(pending);
    EXPECT_EQ((*pending)["stagedAppPath"], staged.string());
    // The download is stored as download.zip even though the published file is a tar.gz, so the
    // stored name says nothing about the format.
    EXPECT_EQ((*pending)["zipPath"], (updates() / "8/download.zip").string());
    EXPECT_EQ((*pending)["build"], 8);
    EXPECT_EQ((*pending)["liveBundlePath"], "/opt/Kiv Control");
    // The pending record is readable and writable by its owner alone.
    EXPECT_EQ(modeOf(updates() / "pending.json"), 0600u);
    EXPECT_TRUE(fs::is_regular_file(support() / "bin/kiv-control-helper"));
    // Progress lines go to standard error, which keeps standard output a single JSON document that
    // stage() can parse.
    EXPECT_NE(last_.standardError.find("Checking SHA-256…"), std::string::npos);
    EXPECT_NE(last_.standardError.find("Unpacking update…"), std::string::npos);
}

TEST_F(UpdateStagingTest, AWrongDigestDiscardsTheDownloadBeforeAnythingIsUnpacked) {
    publish(controlAppEntries("2.0.0", 8));
    // Sixty-four 'a' characters form a well-shaped digest, so the listing itself is accepted and
    // the refusal has to come from comparing it with the downloaded archive.
    writeFile(feedFile(), testFeedFor(archive(), "2.0.0", 8, std::string(64, 'a')).dump());

    const auto reply = stage();

    EXPECT_EQ(reply["message"], "The download did not match the published SHA-256. The file was discarded.");
    EXPECT_EQ(last_.exitStatus, 1);
    EXPECT_FALSE(fs::exists(updates() / "8/extract"));
    // The whole build folder must be gone, the download included, and not merely the extract
    // folder inside it.
    EXPECT_FALSE(fs::exists(updates() / "8"));
    EXPECT_FALSE(fs::exists(updates() / "pending.json"));
}

TEST_F(UpdateStagingTest, AHostileArchiveIsRefusedAndItsBuildFolderRemoved) {
    // Each hostile entry is added to an otherwise whole application, so that entry alone accounts
    // for the refusal. The link sits in extract/Kiv Control, from where three steps up pass
    // extract and 8 and reach updates, so its target would be updates/x.
    for (const auto& hostile :
         std::vector<TestArchiveEntry>{{"../x", UpdateEntryKind::file, "out"},
                                       {"/tmp/kiv-staging-escape-probe", UpdateEntryKind::file, "out"},
                                       {"Kiv Control/up", UpdateEntryKind::link, "../../../x"}}) {
        auto entries = controlAppEntries("2.0.0", 8);
        entries.push_back(hostile);
        publish(entries);

        const auto reply = stage();

        EXPECT_EQ(reply["message"], "Could not unpack the update.") << hostile.path;
        // This also covers "../x", which would land inside the build folder as 8/x. Its removal
        // lets the next round start without leftovers.
        EXPECT_FALSE(fs::exists(updates() / "8"));
        EXPECT_FALSE(fs::exists(updates() / "x"));
        EXPECT_FALSE(fs::exists("/tmp/kiv-staging-escape-probe"));
    }
}

TEST_F(UpdateStagingTest, AnApplicationThatIsNotTheListedOneIsNotStaged) {
    struct Case {
        std::vector<TestArchiveEntry> entries;
        const char* message;
    };
    auto withoutLauncher = controlAppEntries("2.0.0", 8);
    // The file is removed before publish() signs the entries, so the refusal does not come from a
    // change made after signing. The same holds for the missing audio module below.
    std::erase_if(withoutLauncher, [](const TestArchiveEntry& entry) { return entry.path.ends_with("kiv-launchd"); });
    auto otherIdentifier = controlAppEntries("2.0.0", 8);
    // This relies on Info.plist being the last entry that controlAppEntries returns, as does the
    // pop_back below. Adding an entry after it there would make these two cases alter the wrong
    // file.
    otherIdentifier.back().text = testInfoPlist("2.0.0", 8, "com.orrin.other");
    auto withoutAudioModule = controlAppEntries("2.0.0", 8);
    std::erase_if(withoutAudioModule, [](const TestArchiveEntry& entry) { return entry.path.ends_with("kiv-audio.so"); });
    auto withoutInfo = controlAppEntries("2.0.0", 8);
    withoutInfo.pop_back();
    // The first two cases differ from the listing in one value each: build 9 against 8, and
    // version 2.0.1 against 2.0.0. The last one keeps the right contents but places them in a
    // folder called "Other", so no application folder of the expected name is found.
    for (const Case& item : std::initializer_list<Case>{
             {controlAppEntries("2.0.0", 9), "The downloaded app build does not match the update listing."},
             {controlAppEntries("2.0.1", 8), "The downloaded app version does not match the update listing."},
             {otherIdentifier, "The downloaded app is not Kiv Control."},
             {withoutInfo, "The downloaded app is missing Info.plist."},
             {withoutLauncher, "The downloaded app failed its signature check."},
             {withoutAudioModule, "The downloaded app failed its signature check."},
             {controlAppEntries("2.0.0", 8, "Other"), "The downloaded update did not contain Kiv Control."}}) {
        publish(item.entries);

        EXPECT_EQ(stage()["message"], item.message);
        EXPECT_EQ(last_.exitStatus, 1);
        // Without a pending record there is nothing for a later apply to pick up.
        EXPECT_FALSE(fs::exists(updates() / "pending.json"));
        EXPECT_FALSE(fs::exists(updates() / "8")) << "neither the unpacked folder nor the download is kept";
    }
}

TEST_F(UpdateStagingTest, AnApplicationNotSignedByTheTrustedKeyAsItIsIsNotStaged) {
    struct Case {
        const char* name;
        std::vector<TestArchiveEntry> entries;
    };
    auto changedAfterSigning = signedControlAppEntries("2.0.0", 8);
    // The second entry is a program's text. It is extended after the signature was made, so the
    // signature still describes the shorter text.
    changedAfterSigning[1].text += "# changed\n";
    auto fileAddedAfterSigning = signedControlAppEntries("2.0.0", 8);
    // The signed files are untouched here. The refusal shows that the check also notices a path
    // the signature does not name, and the empty folder below makes the same point without any
    // file contents.
    fileAddedAfterSigning.push_back({"Kiv Control/extra", UpdateEntryKind::file, "not signed", 0644});
    auto folderAddedAfterSigning = signedControlAppEntries("2.0.0", 8);
    folderAddedAfterSigning.push_back({"Kiv Control/extra", UpdateEntryKind::folder, "", 0755});
    auto modeChangedAfterSigning = signedControlAppEntries("2.0.0", 8);
    for (auto& entry : modeChangedAfterSigning) {
        // The contents stay the same and only the mode changes, so comparing file digests alone
        // would not notice this case.
        if (entry.path == "Kiv Control/Info.plist") entry.mode = 0755;
    }
    for (const Case& item : std::initializer_list<Case>{
             {"unsigned", controlAppEntries("2.0.0", 8)},
             {"signed by another key", signedAppEntries(controlAppEntries("2.0.0", 8), untrustedUpdateSigningKey())},
             {"a program changed after signing", changedAfterSigning},
             {"a file added after signing", fileAddedAfterSigning},
             {"an empty folder added after signing", folderAddedAfterSigning},
             {"a data file made executable after signing", modeChangedAfterSigning}}) {
        // The entries go out exactly as prepared. Letting publish() sign them here would cover the
        // later change with a new signature and defeat the case. The feed is still derived from
        // the altered archive, so the digest matches and the signature check is what refuses it.
        publish(item.entries, nullptr, false);

        EXPECT_EQ(stage()["message"], "The downloaded app failed its signature check.") << item.name;
        EXPECT_EQ(last_.exitStatus, 1);
        EXPECT_FALSE(fs::exists(updates() / "pending.json")) << item.name;
        EXPECT_FALSE(fs::exists(updates() / "8")) << item.name << ": neither the unpacked folder nor the download is kept";
    }
    publish(controlAppEntries("2.0.0", 8));
    // The archive is now correctly signed with the test key, but the helper runs in the plain home
    // environment instead of the one from updateTestEnvironment. The same kind of release that
    // stages elsewhere must therefore be refused.
    EXPECT_EQ(nlohmann::json::parse(runHelper({"stage-app-update", "--current-version", "1.0.0", "--current-build",
                                               "7", "--appcast-url", "file://" + feedFile().string()},
                                              home_.environment())
                                        .standardOutput)["message"],
              "The downloaded app failed its signature check.")
        << "without the test key only the release key is trusted";
}

// What the signer saw is what the check sees after unpacking: an empty folder, a file that ends in
// a hole (written by the archive as data and a hole), a program's and a data file's modes.
TEST_F(UpdateStagingTest, ASignedReleaseWithAnEmptyFolderAndAFileEndingInAHoleIsStagedWhole) {
    auto entries = controlAppEntries("2.0.0", 8);
    entries.push_back({"Kiv Control/empty", UpdateEntryKind::folder, "", 0755});
    // The file holds the four bytes "data" followed by a hole of testTrailingHoleBytes. An
    // unpacker that stopped after the last stored data would produce a file that is too short.
    entries.push_back({"Kiv Control/padded.bin", UpdateEntryKind::fileEndingInAHole, "data", 0644});
    publish(entries);

    ASSERT_EQ(stage()["message"], "Update 2.0.0 verified and staged") << last_.standardOutput;
    const fs::path staged = updates() / "8/extract/Kiv Control";
    // A hole reads back as zero bytes, so the expected text is "data" followed by that many zeros.
    EXPECT_EQ(readFile(staged / "padded.bin"), "data" + std::string(testTrailingHoleBytes, '\0'));
    EXPECT_TRUE(fs::is_directory(staged / "empty"));
}

// The unpacked folders take their archived modes, which the signature names, whatever the umask.
TEST_F(UpdateStagingTest, ASignedReleaseWithFoldersIsStagedUnderANarrowUmask) {
    auto entries = controlAppEntries("2.0.0", 8);
    entries.push_back({"Kiv Control/resources", UpdateEntryKind::folder, "", 0755});
    entries.push_back({"Kiv Control/resources/notes.txt", UpdateEntryKind::file, "notes", 0644});
    publish(entries);

    // A umask of 077 would turn a folder created with 0755 into 0700. The helper inherits the mask
    // from this process. The archive has been written already, so the narrow mask applies to the
    // staging alone, and the usual one is put back before the expectations run.
    const mode_t usual = ::umask(077);
    const auto reply = stage();
    ::umask(usual);

    EXPECT_EQ(reply["message"], "Update 2.0.0 verified and staged") << last_.standardOutput;
    // The group and other bits must have survived, which takes setting the mode explicitly after
    // creation, since the mask would have removed them.
    EXPECT_EQ(modeOf(updates() / "8/extract/Kiv Control/resources"), 0755u);
}

TEST_F(UpdateStagingTest, AnApplicationInASubfolderIsFound) {
    // The third argument is the folder that holds the application inside the archive, here one
    // level further down than usual.
    publish(controlAppEntries("2.0.0", 8, "release/Kiv Control"));

    EXPECT_EQ(stage()["details"]["stagedAppPath"], (updates() / "8/extract/release/Kiv Control").string());
}

TEST_F(UpdateStagingTest, DeclinedListingsReplyOkAndCreateNoFolder) {
    struct Case {
        nlohmann::json feed;
        std::string currentBuild;
        const char* reason;
        const char* message;
    };
    fs::create_directories(archive().parent_path());
    writeTestArchive(archive(), signedControlAppEntries("2.0.0", 8));
    // Builds a listing for the same archive with a chosen digest, so each case differs from a
    // usable listing in one respect.
    auto feed = [&](const std::string& digest) { return testFeedFor(archive(), "2.0.0", 8, digest); };
    auto withUpperDigest = feed(std::string(64, 'A'));
    auto withoutDigest = feed("");
    // The empty digest is only a placeholder; erasing the key makes the case one of an absent
    // field and not of an empty one.
    withoutDigest["channels"]["stable"].erase("sha256");
    auto withBadURL = feed(std::string(64, 'a'));
    withBadURL["channels"]["stable"]["url"] = "not a url";
    // The digest is well shaped, so the kill switch is what declines this listing.
    auto paused = feed(std::string(64, 'a'));
    paused["killSwitch"] = {{"disableAutoUpdate", true}};
    const char* refusal = "Update listing is missing a SHA-256. Refusing to install.";
    // The first case passes the listed build, 8, as the current one and is up to date. The others
    // pass 7, so an update would be due and the flaw in the listing decides the answer. A digest
    // of 63 characters is one too short, and 63 followed by "g" has the right length but is not
    // hexadecimal.
    for (const Case& item :
         std::initializer_list<Case>{{withUpperDigest, "8", "upToDate", "Kiv Control is up to date"},
                                     {feed(std::string(63, 'a')), "7", "malformed", refusal},
                                     {feed(std::string(63, 'a') + "g"), "7", "malformed", refusal},
                                     {withoutDigest, "7", "malformed", refusal},
                                     {withBadURL, "7", "malformed", refusal},
                                     {paused, "7", "killSwitch", "Update checks paused by publisher"}}) {
        writeFile(feedFile(), item.feed.dump());

        const auto reply = stage(item.currentBuild);

        EXPECT_EQ(reply["details"]["reason"], item.reason);
        EXPECT_EQ(reply["message"], item.message);
        // Declining a listing counts as a normal outcome with status 0, whereas a download that is
        // refused ends with status 1.
        EXPECT_EQ(last_.exitStatus, 0);
        EXPECT_FALSE(fs::exists(updates() / "8"));
    }
    // An upper-case digest is accepted as valid and reported in lower case, so comparisons with a
    // computed digest need only one form.
    writeFile(feedFile(), withUpperDigest.dump());
    EXPECT_EQ(stage("8")["details"]["sha256"], std::string(64, 'a')) << "recorded in lower case";
}

TEST_F(UpdateStagingTest, AMissingOrUnreadableCurrentBuildStagesNothing) {
    publish(controlAppEntries("2.0.0", 8));
    // The three forms are an absent option, a value that is not a number, and an option without a
    // value.
    for (const Arguments& build : {Arguments{}, Arguments{"--current-build", "seven"}, Arguments{"--current-build"}}) {
        Arguments arguments{"stage-app-update", "--current-version", "1.0.0", "--appcast-url",
                            "file://" + feedFile().string()};
        // The build option is appended last, so in the third form nothing follows
        // "--current-build" that could be taken as its value. The arguments are put together here
        // because stage() always supplies a build.
        arguments.insert(arguments.end(), build.begin(), build.end());
        last_ = runHelper(arguments, updateTestEnvironment(home_));
        const auto reply = nlohmann::json::parse(last_.standardOutput);
        EXPECT_EQ(reply["ok"], false) << last_.standardOutput;
        EXPECT_EQ(reply["message"], "stage-app-update requires --current-build");
        EXPECT_FALSE(fs::exists(updates() / "8"));
        EXPECT_FALSE(fs::exists(updates() / "pending.json"));
    }
}

TEST_F(UpdateStagingTest, PlainHTTPAddressesAreRefused) {
    publish(controlAppEntries("2.0.0", 8));
    auto feed = testFeedFor(archive(), "2.0.0", 8);
    // The feed is still read from a file, so the plain HTTP address of the archive is what gets
    // refused.
    feed["channels"]["stable"]["url"] = "http://127.0.0.1:9/update.tar.gz";
    writeFile(feedFile(), feed.dump());

    EXPECT_EQ(stage()["message"], "Updates must be downloaded over HTTPS.");

    // Here the feed's own address is plain HTTP. That case is reported through the reason
    // "unreachable", so the two refusals reach a caller in different ways.
    last_ = runHelper({"stage-app-update", "--current-build", "7", "--appcast-url", "http://127.0.0.1:9/appcast.json"},
                      updateTestEnvironment(home_));
    EXPECT_EQ(nlohmann::json::parse(last_.standardOutput)["details"]["reason"], "unreachable");
}

}  // namespace
