// stage-app-update against the local HTTPS fake: the feed and the archive come over https with a
// certificate the test makes, a redirect is followed only to https, and a download whose digest
// does not match is never unpacked.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "outside_https_fake.h"
#include "support/run_program.h"
#include "support/temp_home.h"
#include "test_update_signing.h"
#include "update_archives.h"

namespace fs = std::filesystem;

namespace {

// Each test publishes a feed, adds further answers if it needs them, and then stages. The
// published build 8 is one above the running build 7, so there is an update to fetch. The home
// must stay declared before the fake, whose folder is inside it.
class UpdateDownloadTest : public ::testing::Test {
protected:
    UpdateDownloadTest() : outside_(home_.path() / "outside") {
        fs::create_directories(archive().parent_path());
        // The archive has to be on disk before publishFeed runs, because the feed takes its digest
        // from the file.
        writeTestArchive(archive(), signedControlAppEntries("2.0.0", 8));
    }

    fs::path updates() const { return home_.path() / "Library/Application Support/Kiv Control/updates"; }
    fs::path archive() const { return home_.path() / "published/update.tar.gz"; }

    // Publishes a feed over https that lists `listedPath` of the fake with `digest`.
    void publishFeed(const std::string& listedPath, const std::optional<std::string>& digest = std::nullopt) {
        auto feed = testFeedFor(archive(), "2.0.0", 8, digest);
        // Replaces the file address with one on the fake and keeps the digest. The archive itself
        // is served only as /update.tar.gz, so a test that lists another path must add an answer
        // for it or expect a failure.
        feed["channels"]["stable"]["url"] = outside_.url(listedPath);
        outside_.answer("/appcast.json", {{"status", 200}, {"body", feed.dump()}});
        outside_.answer("/update.tar.gz", {{"status", 200}, {"bodyFile", archive().string()}});
    }

    nlohmann::json stage() {
        // The run is kept so that a test can look at its exit status and error output after the
        // reply; both belong to the latest call.
        last_ = runHelper({"stage-app-update", "--current-version", "1.0.0", "--current-build", "7", "--appcast-url",
                           outside_.url("/appcast.json")},
                          trustingTestUpdateKey(outside_.environment(home_)));
        return outsideReplyOf(last_);
    }

    bool requested(const std::string& path) const {
        const auto paths = outside_.requestedPaths();
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }

    TempHome home_;
    OutsideHTTPSFake outside_;
    ProgramRun last_;
};

TEST_F(UpdateDownloadTest, TheListedArchiveIsDownloadedOverHTTPSAndStaged) {
    publishFeed("/update.tar.gz");

    const auto reply = stage();

    EXPECT_EQ(reply["message"], "Update 2.0.0 verified and staged") << last_.standardOutput << last_.standardError;
    EXPECT_EQ(reply["details"]["reason"], "staged");
    EXPECT_EQ(outside_.requestedPaths(), (std::vector<std::string>{"/appcast.json", "/update.tar.gz"}));
    EXPECT_NE(last_.standardError.find("Downloading Kiv Control update…"), std::string::npos);
    // The stored file has the fixed name download.zip although a gzipped tar was served, and its
    // bytes are unchanged.
    EXPECT_EQ(sha256(updates() / "8/download.zip"), sha256(archive()));
    EXPECT_EQ(modeOf(updates() / "8/download.zip"), 0600u);
    EXPECT_TRUE(fs::is_regular_file(updates() / "8/extract/Kiv Control/kiv-control"));
}

TEST_F(UpdateDownloadTest, ARedirectToHTTPSIsFollowed) {
    publishFeed("/moved.tar.gz");
    outside_.answer("/moved.tar.gz", {{"status", 302}, {"headers", {{"Location", outside_.url("/update.tar.gz")}}}});

    EXPECT_EQ(stage()["message"], "Update 2.0.0 verified and staged") << last_.standardOutput;
    EXPECT_EQ(outside_.requestedPaths(),
              (std::vector<std::string>{"/appcast.json", "/moved.tar.gz", "/update.tar.gz"}));
}

TEST_F(UpdateDownloadTest, ARedirectToPlainHTTPIsRefusedWithoutARequest) {
    publishFeed("/moved.tar.gz");
    // Host, port and path are those of the real archive, so only the scheme sets this apart from
    // the redirect that is followed.
    const std::string plain = "http://127.0.0.1:" + std::to_string(outside_.port()) + "/update.tar.gz";
    outside_.answer("/moved.tar.gz", {{"status", 302}, {"headers", {{"Location", plain}}}});

    EXPECT_EQ(stage()["message"], "Could not download the update.");
    EXPECT_EQ(last_.exitStatus, 1);
    EXPECT_FALSE(requested("/update.tar.gz"));
    EXPECT_FALSE(fs::exists(updates() / "8/extract"));
    EXPECT_FALSE(fs::exists(updates() / "pending.json"));
}

TEST_F(UpdateDownloadTest, AnAnswerOtherThanTheArchiveIsNotADownload) {
    // No answer is set for this path, so the feed is read as usual and only the archive's download
    // fails.
    publishFeed("/missing.tar.gz");

    EXPECT_EQ(stage()["message"], "Could not download the update.");
    EXPECT_EQ(last_.exitStatus, 1);
    EXPECT_FALSE(fs::exists(updates() / "pending.json"));
}

TEST_F(UpdateDownloadTest, AWrongDigestLeavesNoExtractFolder) {
    // Sixty-four hex digits have the length of a real SHA-256, so the value is well formed and
    // fails only when compared with the file. The request checked below shows that the download
    // did take place first.
    publishFeed("/update.tar.gz", std::string(64, 'b'));

    EXPECT_EQ(stage()["message"], "The download did not match the published SHA-256. The file was discarded.");
    EXPECT_TRUE(requested("/update.tar.gz"));
    EXPECT_FALSE(fs::exists(updates() / "8/extract"));
    // The whole folder of build 8 must be gone, the downloaded file included, and not just the
    // unpacked part.
    EXPECT_FALSE(fs::exists(updates() / "8"));
    EXPECT_FALSE(fs::exists(updates() / "pending.json"));
}

}  // namespace
