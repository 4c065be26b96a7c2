// Stranded video uploads: the idle test and the id rule, the reply sentences, where the registry
// lies, and the clean-up against the fake server: through its clear route, or, on a server without
// one, through the registry on disk with one cancellation call per stranded upload.

#include "meetings/capture/stranded_video_uploads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "meeting_server_fixture.h"
#include "settings/glasses_data_dir.h"

namespace {

using nlohmann::json;

// Three conditions must hold together: the state is "receiving", no writer is active, and at least
// 60 000 ms have passed since the last update. The rows break them one at a time, so loosening any
// of them fails a row.
TEST(StrandedVideoUploads, OnlyAnIdleReceivingUploadWithoutWritersIsStranded) {
    struct Case {
        const char* state;
        std::int64_t updatedAtMs;
        std::int64_t activeWriters;
        bool stranded;
    };
    // The clock is an argument of the function, so the boundary can be tested exactly: now -
    // 60'000 is one minute old and counts as idle, one millisecond younger does not.
    const std::int64_t now = 1789400000000;
    // An update time of 0 is old enough by itself, so the third row is refused for its writer
    // alone and the next two refusals for their state alone. With INT64_MIN, now - updatedAtMs no
    // longer fits in 64 bits, and the result must still be read as a very long age.
    const Case cases[] = {
        {"receiving", now - 60'000, 0, true},
        {"receiving", now - 59'999, 0, false},
        {"receiving", 0, 1, false},
        {"receiving", 0, 0, true},
        {"finalizing", 0, 0, false},
        {"published", 0, 0, false},
        {"receiving", INT64_MIN, 0, true},   // so long ago that the age overflows
        {"receiving", INT64_MAX, 0, false},  // far in the future
    };
    for (const Case& item : cases) {
        EXPECT_EQ(isStrandedReceivingVideoUpload(item.state, item.updatedAtMs, now, item.activeWriters), item.stranded)
            << item.state << " " << item.updatedAtMs << " " << item.activeWriters;
    }
}

TEST(StrandedVideoUploads, UploadIdsAreVuAnd24LowerCaseHexDigits) {
    // Each refused id breaks one part of the rule: upper case, 23 digits, 25 digits, a "g", a
    // wrong prefix. "clear-stranded" matters because that route sits under the same path as the
    // upload ids and must not be taken for one.
    const std::pair<const char*, bool> cases[] = {
        {"vu_0123456789abcdef01234567", true},
        {"clear-stranded", false},
        {"vu_0123456789ABCDEF01234567", false},
        {"vu_0123456789abcdef0123456", false},
        {"vu_0123456789abcdef012345678", false},
        {"vu_0123456789abcdef0123456g", false},
        {"xu_0123456789abcdef01234567", false},
    };
    for (const auto& [id, valid] : cases) EXPECT_EQ(isValidVideoUploadId(id), valid) << id;
    // 23 digits and a newline make up the right total length, so a length check alone would accept
    // this id; the last character has to be tested as a digit too.
    EXPECT_FALSE(isValidVideoUploadId("vu_0123456789abcdef0123456\n"));
}

// The first argument is the number cancelled, the second the number skipped. Skipped uploads are
// mentioned just when nothing was cancelled, so (1, 5) says nothing of the five, and a negative
// count reads as none.
TEST(StrandedVideoUploads, MessageCountsTheCancelledAndMentionsWhatWasLeftAlone) {
    EXPECT_EQ(clearStrandedMessage(0, 0), "No stranded video uploads.");
    EXPECT_EQ(clearStrandedMessage(0, -1), "No stranded video uploads.");
    EXPECT_EQ(clearStrandedMessage(0, 2), "No stranded video uploads. In-progress and compressing uploads were left alone.");
    EXPECT_EQ(clearStrandedMessage(1, 5), "Cleared 1 stranded video upload.");
    EXPECT_EQ(clearStrandedMessage(3, 0), "Cleared 3 stranded video uploads.");
}

// The argument is a pointer, so a key that was not found can be passed on as null. Null and a
// value that is not an array both give an empty list, and elements of other types are dropped
// while the order is kept.
TEST(StrandedVideoUploads, StringArrayKeepsOnlyTheStrings) {
    const json mixed = json::array({"a", 1, nullptr, "b", json::object()});
    EXPECT_EQ(stringArray(&mixed), (std::vector<std::string>{"a", "b"}));
    const json text = "a";
    EXPECT_TRUE(stringArray(&text).empty());
    EXPECT_TRUE(stringArray(nullptr).empty());
}

// The loaded server's environment comes from the service manager's "print"; the stand-in prints
// the lines the test gives it.
TEST(StrandedVideoUploads, RegistryFollowsTheLoadedServersMediaRootThenItsDataFolder) {
    const TempHome home;
    const std::filesystem::path manager = home.path() / "launchctl";
    writeFile(manager, "#!/bin/sh\n[ \"$1\" = print ] && cat \"${0%/*}/printed\"\n");
    std::filesystem::permissions(manager, std::filesystem::perms::owner_all);
    KivControlHelper helper(home.environment());
    // This must come before the first lookup, or the answers would come from the machine's own
    // service manager and not from the "printed" file.
    helper.useServiceManager(ServiceManager(manager));
    const std::filesystem::path defaultData = home.path() / ".kiv-glasses" / "data";

    struct Case {
        const char* printed;
        std::filesystem::path dataDir;
        std::filesystem::path registry;
    };
    // The media root wins if it is an absolute path; otherwise "media" under the data folder is
    // used, and that folder falls back to the one in the home. An empty value counts as unset. In
    // the last row the data folder is accepted and the relative media root is not, so the two are
    // judged separately.
    const Case cases[] = {
        {"", defaultData, defaultData / "media/video-upload-v1"},
        {"\tKIV_DATA_DIR => /srv/kiv-data\n", "/srv/kiv-data", "/srv/kiv-data/media/video-upload-v1"},
        {"\tKIV_DATA_DIR => /srv/kiv-data\n\tKIV_MEDIA_ROOT => /srv/media\n", "/srv/kiv-data",
         "/srv/media/video-upload-v1"},
        {"\tKIV_DATA_DIR => \n\tKIV_MEDIA_ROOT => \n", defaultData, defaultData / "media/video-upload-v1"},
        // A relative folder would be found from wherever the helper happened to start: not taken.
        {"\tKIV_DATA_DIR => kiv-data\n", defaultData, defaultData / "media/video-upload-v1"},
        {"\tKIV_DATA_DIR => /srv/kiv-data\n\tKIV_MEDIA_ROOT => media\n", "/srv/kiv-data",
         "/srv/kiv-data/media/video-upload-v1"},
    };
    for (const Case& item : cases) {
        // One helper serves all the rows while the file changes under it, so the environment has
        // to be read again on each lookup; a remembered first answer would fail the second row.
        writeFile(home.path() / "printed", item.printed);
        EXPECT_EQ(glassesDataDir(helper), item.dataDir) << item.printed;
        EXPECT_EQ(videoUploadRegistryRoot(helper), item.registry) << item.printed;
    }
}

const char* const kStrandedInstance = "instance-0123";
const std::string kStrandedOldUpload = "vu_000000000000000000000001";
const std::string kStrandedRecentUpload = "vu_000000000000000000000002";
const std::string kStrandedFinalizingUpload = "vu_000000000000000000000003";
const std::string kStrandedPublishedUpload = "vu_000000000000000000000004";
const std::string kStrandedUntimedUpload = "vu_000000000000000000000005";
const std::string kStrandedRefusedUpload = "vu_000000000000000000000006";

// Fixture for running the command against the fake server, with manifests on disk under the
// temporary home. Each test adds the answers and manifests it needs to the server identity
// scripted in SetUp.
class StrandedVideoUploadCommand : public MeetingServerTest {
protected:
    // This is the default location, used when the loaded server names no folder of its own. It is
    // built from the base class's home, which is constructed before this member.
    const std::filesystem::path registry = home.path() / ".kiv-glasses/data/media/video-upload-v1";

    void SetUp() override {
        MeetingServerTest::SetUp();
        // The command needs the server's instance id before it clears or cancels anything, so a
        // usable one is scripted for each test; the last test replaces it with an empty one.
        answerModels({{"serverInstanceId", kStrandedInstance}});
    }

    void answerModels(const json& body) const {
        server.script(json::array({{{"path", "/api/models"}, {"json", body}}}));
    }

    // The folder name is separate from the manifest's uploadId, so that a test can leave the id
    // out or make the two disagree.
    void writeManifest(const std::string& folder, const json& manifest) const {
        writeFile(registry / folder / "manifest.json", manifest.dump());
    }

    // The status decides the outcome: 200 counts the upload as cancelled, and the 500 used below
    // puts it among the skipped.
    void answerCancel(const std::string& uploadId, int status) const {
        server.script(json::array({{{"method", "DELETE"}, {"path", "/api/media/video-upload/" + uploadId},
                                    {"status", status}, {"json", {{"ok", status == 200}}}}}));
    }
};

// A 405 on the clear route is taken as "no such route" and leads to the registry on disk. Each
// manifest below takes a different path through the walk, and the reply and the recorded DELETE
// requests are both checked against them.
TEST_F(StrandedVideoUploadCommand, ServerWithoutTheClearRouteGetsTheRegistryWalked) {
    const std::int64_t farFuture = 4102444800000;  // 2100: never idle
    writeManifest(kStrandedOldUpload, {{"uploadId", kStrandedOldUpload}, {"state", "receiving"}, {"updatedAtMs", 1000}});
    writeManifest(kStrandedRecentUpload, {{"uploadId", kStrandedRecentUpload}, {"state", "receiving"}, {"updatedAtMs", farFuture}});
    // The folder name is no valid id here, but the manifest's is, and the manifest's comes first:
    // the upload is reported under its uploadId.
    writeManifest("draft-3", {{"uploadId", kStrandedFinalizingUpload}, {"state", "finalizing"}});
    writeManifest(kStrandedPublishedUpload, {{"uploadId", kStrandedPublishedUpload}, {"state", "published"}});
    // An invalid id in the manifest is replaced by a valid folder name; with both invalid the
    // upload is passed over, as is a manifest that is not an object.
    writeManifest(kStrandedUntimedUpload, {{"uploadId", "../../etc"}, {"state", "receiving"}});
    writeManifest("not-an-upload", {{"uploadId", "vu_nope"}, {"state", "receiving"}});
    // An update time that is not a whole number does not protect an upload, nor does a missing one
    // as in the manifest without updatedAtMs: both are treated as idle and a cancellation is sent.
    writeManifest(kStrandedRefusedUpload, {{"uploadId", kStrandedRefusedUpload}, {"state", "receiving"}, {"updatedAtMs", 5.5}});
    writeFile(registry / "vu_000000000000000000000007" / "manifest.json", "[1]");
    // The id and state would make this upload stranded, yet it appears in no list and gets no
    // request, because folders starting with a dot are passed over.
    writeManifest(".hidden", {{"uploadId", "vu_000000000000000000000008"}, {"state", "receiving"}});
    server.script(json::array({{{"path", "/api/media/video-upload/clear-stranded"}, {"status", 405}}}));
    answerCancel(kStrandedOldUpload, 200);
    answerCancel(kStrandedUntimedUpload, 200);
    // A failed cancellation must not end the walk or fail the command: the reply stays ok and the
    // upload is listed as "cancel_failed".
    answerCancel(kStrandedRefusedUpload, 500);

    const json reply = run({"clear-stranded-video-uploads"});
    EXPECT_EQ(reply["ok"], true);
    EXPECT_EQ(reply["message"], "Cleared 2 stranded video uploads.");
    EXPECT_EQ(reply["details"]["via"], "disk");
    std::vector<std::string> cancelled = reply["details"]["cancelled"];
    // Directory entries come in no fixed order, so the lists are sorted before comparing.
    std::sort(cancelled.begin(), cancelled.end());
    EXPECT_EQ(cancelled, (std::vector<std::string>{kStrandedOldUpload, kStrandedUntimedUpload}));
    std::vector<json> skipped = reply["details"]["skipped"];
    std::sort(skipped.begin(), skipped.end());
    // JSON objects compare key by key in alphabetical order, so "reason" decides the sorting here.
    // The published upload is absent from both lists: it is finished, not skipped.
    EXPECT_EQ(skipped, (std::vector<json>{{{"reason", "cancel_failed"}, {"uploadId", kStrandedRefusedUpload}},
                                          {{"reason", "finalizing"}, {"uploadId", kStrandedFinalizingUpload}},
                                          {{"reason", "recently_updated"}, {"uploadId", kStrandedRecentUpload}}}));

    std::vector<std::string> deleted;
    // The reply alone cannot show that the recent, finalizing and published uploads were left
    // alone; the recorded requests can. Each DELETE must also carry the instance id learned from
    // /api/models and the token.
    for (const json& request : server.requests()) {
        if (request["method"] != "DELETE") continue;
        deleted.push_back(request["path"]);
        EXPECT_EQ(request["headers"]["x-kiv-server-instance"], kStrandedInstance);
        EXPECT_EQ(request["headers"]["x-kiv-token"], kMeetingToken);
    }
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<std::string>{"/api/media/video-upload/" + kStrandedOldUpload,
                                                 "/api/media/video-upload/" + kStrandedUntimedUpload,
                                                 "/api/media/video-upload/" + kStrandedRefusedUpload}));
}

TEST_F(StrandedVideoUploadCommand, OnlySkippedUploadsGiveTheLongerMessage) {
    // The manifest has no uploadId, so the folder name serves as the id. One skipped upload and
    // none cancelled is the case that selects the longer sentence.
    writeManifest(kStrandedFinalizingUpload, {{"state", "finalizing"}});
    const json reply = run({"clear-stranded-video-uploads"});  // the fake answers 404 by default
    EXPECT_EQ(reply["message"], "No stranded video uploads. In-progress and compressing uploads were left alone.");
    EXPECT_EQ(reply["details"]["cancelled"], json::array());
}

TEST_F(StrandedVideoUploadCommand, TheClearRoutesAnswerIsTheReply) {
    // The 7 is dropped from "cancelled" before counting, so three entries give "Cleared 2".
    // "skipped" is passed on as it came, including the stray "odd".
    server.script(json::array({{{"method", "POST"}, {"path", "/api/media/video-upload/clear-stranded"},
                                {"json", {{"cancelled", {kStrandedOldUpload, 7, kStrandedRecentUpload}},
                                          {"skipped", {{{"uploadId", kStrandedFinalizingUpload}}, "odd"}}}}}}));
    writeManifest(kStrandedUntimedUpload, {{"state", "receiving"}});  // never looked at

    const json reply = run({"clear-stranded-video-uploads"});
    EXPECT_EQ(reply, (json{{"ok", true},
                           {"message", "Cleared 2 stranded video uploads."},
                           {"details",
                            {{"cancelled", {kStrandedOldUpload, kStrandedRecentUpload}},
                             {"skipped", {{{"uploadId", kStrandedFinalizingUpload}}, "odd"}},
                             {"via", "api"}}}}));
    const json clear = requestsTo("/api/media/video-upload/clear-stranded");
    ASSERT_EQ(clear.size(), 1u);
    EXPECT_EQ(clear[0]["headers"]["x-kiv-server-instance"], kStrandedInstance);
    // Once the clear route has answered, the registry must not be walked as well: the receiving
    // upload on disk gets no cancellation.
    EXPECT_EQ(requestsTo("/api/media/video-upload/" + kStrandedUntimedUpload).size(), 0u);
}

// A 500 is a failure of an existing route, so it must not lead to the walk on disk. The server's
// "error" is shown if it is a string, otherwise a fixed sentence.
TEST_F(StrandedVideoUploadCommand, AnUnexpectedStatusFailsWithTheServersSentence) {
    struct Case {
        json body;
        const char* message;
    };
    const Case cases[] = {
        {{{"error", "Registry locked"}}, "Registry locked"},
        {{{"error", 5}}, "Clear stranded failed"},
    };
    for (const Case& item : cases) {
        answerOnce("/api/media/video-upload/clear-stranded", {{"status", 500}, {"json", item.body}});
        const json reply = run({"clear-stranded-video-uploads"});
        EXPECT_EQ(reply["ok"], false);
        EXPECT_EQ(reply["message"], item.message);
    }
}

TEST_F(StrandedVideoUploadCommand, NoServerIdentityMeansNothingIsCancelled) {
    // An empty id counts as no identity. Without one the requests could not say which server they
    // are meant for, so the command stops before the clear route and before the registry, although
    // a stranded upload is waiting there.
    answerModels({{"serverInstanceId", ""}});
    writeManifest(kStrandedOldUpload, {{"state", "receiving"}});

    const json reply = run({"clear-stranded-video-uploads"});
    EXPECT_EQ(reply, (json{{"ok", false}, {"message", "Server identity is unavailable."}, {"details", json::object()}}));
    EXPECT_EQ(requestsTo("/api/media/video-upload/clear-stranded").size(), 0u);
    EXPECT_EQ(requestsTo("/api/media/video-upload/" + kStrandedOldUpload).size(), 0u);
}

}  // namespace
