// "fetch-media", "review-audio" and "review-audio-list" as the real helper against the fake
// server, and the pruning of the media transfers folder: bodies cut off at their cap, bytes that
// do not match their type refused, private files in a private folder, a linked folder refused
// before any download, and files removed only once they are more than 15 minutes old.

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>

#include "meeting_server_fixture.h"
#include "meetings/audio/media_transfers.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kMediaID = "m_0123456789abcdef01234567";
const std::string kMediaRoute = std::string("/api/media/") + kMediaID + "/content";

class MediaTransferCommands : public MeetingServerTest {
protected:
    fs::path transfersFolder() const {
        KivControlHelper helper(server.helperEnvironment(home));
        return helper.paths().mediaTransferRoot();
    }

    json fetch(const std::string& variant) const {
        return run({"fetch-media", "--id", kMediaID, "--variant", variant, "--purpose", "preview"});
    }

    // A body sent in two chunks without a length, so only the download's own count can stop it.
    static json unannouncedBody(std::size_t size, const std::string& contentType) {
        const std::string half(size / 2, 'x');
        return {{"headers", {{"Content-Type", contentType}}},
                {"chunks", {{{"text", half}}, {{"text", std::string(size - half.size(), 'x')}}}}};
    }
};

void setMediaModificationTime(const fs::path& file, std::chrono::system_clock::time_point when) {
    const auto since = when.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const timespec stamp{static_cast<std::time_t>(seconds.count()),
                         static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
    const timespec times[2] = {stamp, stamp};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

TEST_F(MediaTransferCommands, PruningRemovesOnlyRegularFilesOlderThanFifteenMinutes) {
    KivControlHelper helper(server.helperEnvironment(home));
    const fs::path folder = helper.paths().mediaTransferRoot();
    const auto now = std::chrono::system_clock::now();
    const std::pair<std::string, int> files[] = {
        {"old.jpg", 901}, {"fresh.jpg", 899}, {".hidden-old.tmp", 4000}, {"future.wav", -60}};
    for (const auto& [name, age] : files) {
        writeFile(folder / name, "bytes");
        setMediaModificationTime(folder / name, now - std::chrono::seconds(age));
    }
    fs::create_directory(folder / "old-folder");
    setMediaModificationTime(folder / "old-folder", now - std::chrono::hours(48));
    fs::create_symlink(folder / "fresh.jpg", folder / "old-link");
    setMediaModificationTime(folder / "old-link", now - std::chrono::hours(48));

    pruneMediaTransfers(helper, now);

    EXPECT_FALSE(fs::exists(folder / "old.jpg"));
    EXPECT_FALSE(fs::exists(folder / ".hidden-old.tmp"));
    EXPECT_TRUE(fs::exists(folder / "fresh.jpg"));
    EXPECT_TRUE(fs::exists(folder / "future.wav"));
    EXPECT_TRUE(fs::is_directory(folder / "old-folder"));
    EXPECT_TRUE(fs::is_symlink(folder / "old-link"));
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(folder.parent_path()), 0700);
}

TEST_F(MediaTransferCommands, FetchWritesMatchingBytesAsAPrivateFileAndEchoesThePurpose) {
    // The PNG signature and one more byte, declared in capitals with a parameter.
    answerOnce(kMediaRoute, {{"headers", {{"Content-Type", "Image/PNG; charset=binary"}}}, {"bodyBase64", "iVBORw0KGgoA"}});
    const json reply = run({"fetch-media", "--id", kMediaID, "--variant", "phone", "--purpose", "handoff"});
    EXPECT_EQ(requestsTo(kMediaRoute).at(0)["path"], kMediaRoute + "?variant=phone");
    EXPECT_EQ(requestsTo(kMediaRoute).at(0)["headers"]["x-kiv-token"], kMeetingToken);
    ASSERT_EQ(reply["message"], "Media ready") << reply.dump();
    const fs::path written = reply["details"]["path"].get<std::string>();
    EXPECT_EQ(reply["details"], (json{{"state", "ready"}, {"path", written.string()}, {"mime", "image/png"},
                                      {"bytes", 9}, {"purpose", "handoff"}}));
    EXPECT_EQ(written.parent_path(), transfersFolder());
    EXPECT_EQ(written.extension(), ".png");
    EXPECT_EQ(written.stem().string().size(), 36u);
    EXPECT_EQ(readFile(written), std::string("\x89PNG\r\n\x1A\n\x00", 9));
    EXPECT_EQ(modeOf(written), 0600);
}

TEST_F(MediaTransferCommands, FetchCutsOffBodiesPastTheVariantCapAndRefusesMismatchedBytes) {
    const std::pair<json, std::string> cases[] = {
        // 2 MiB and one byte: cut off for a thumbnail, within a phone copy's cap.
        {unannouncedBody(2'097'153, "text/plain"), "invalid"},
        {{{"headers", {{"Content-Type", "image/jpeg"}}}, {"body", "not-an-image"}}, "invalid"},
        // No declared type at all (a blank before the type never crosses HTTP: header values are trimmed).
        {{{"bodyBase64", "iVBORw0KGgoA"}}, "invalid"},
        {{{"headers", {{"Content-Type", "text/html"}}}, {"body", "<p>"}}, "invalid"},
        {{{"headers", {{"Content-Type", "text/plain"}}}, {"body", ""}}, "invalid"},
        {{{"status", 404}, {"body", ""}}, "missing"},
        {{{"status", 410}, {"body", ""}}, "expired"},
        {{{"status", 500}, {"body", ""}}, "unavailable"},
    };
    for (const auto& [answer, state] : cases) {
        answerOnce(kMediaRoute, answer);
        const json reply = fetch("thumb");
        EXPECT_EQ(reply["message"], "Media unavailable");
        EXPECT_EQ(reply["details"], (json{{"state", state}})) << answer.dump().substr(0, 120);
    }
    answerOnce(kMediaRoute, unannouncedBody(2'097'153, "text/plain"));
    EXPECT_EQ(fetch("phone")["details"]["bytes"], 2'097'153);
    answerOnce(kMediaRoute, unannouncedBody(2'097'152, "text/plain"));
    EXPECT_EQ(fetch("thumb")["details"]["bytes"], 2'097'152);
    // Only the two accepted bodies were written.
    EXPECT_EQ(std::distance(fs::directory_iterator(transfersFolder()), fs::directory_iterator()), 2);
}

TEST_F(MediaTransferCommands, FetchRefusesUnusableOptionsBeforeAnyCall) {
    const std::pair<Arguments, std::string> cases[] = {
        {{"fetch-media", "--id", "m_0123456789ABCDEF01234567", "--variant", "thumb", "--purpose", "preview"},
         "Invalid media id"},
        {{"fetch-media", "--variant", "thumb", "--purpose", "preview"}, "Invalid media id"},
        {{"fetch-media", "--id", kMediaID, "--variant", "preview", "--purpose", "preview"}, "Invalid media variant"},
        {{"fetch-media", "--id", kMediaID, "--variant", "Thumb", "--purpose", "preview"}, "Invalid media variant"},
        {{"fetch-media", "--id", kMediaID, "--variant", "thumb", "--purpose", "--confirm"}, "Invalid media purpose"},
    };
    for (const auto& [args, message] : cases) {
        const json reply = run(args);
        EXPECT_EQ(reply["ok"], false);
        EXPECT_EQ(reply["message"], message);
    }
    EXPECT_TRUE(requestsTo(kMediaRoute).empty());
}

TEST_F(MediaTransferCommands, ALinkedTransfersFolderIsRefusedBeforeAnyDownload) {
    const fs::path folder = transfersFolder();
    fs::create_directories(folder.parent_path());
    fs::create_directories(home.path() / "elsewhere");
    fs::create_directory_symlink(home.path() / "elsewhere", folder);
    const json audio = run({"review-audio", "--session", "meeting_1"});
    const json media = fetch("thumb");
    for (const json& reply : {audio, media}) {
        EXPECT_EQ(reply["ok"], false);
        EXPECT_EQ(reply["message"], "Unsafe directory path: ~/Library/Caches/com.orrin.KivControl/MediaTransfers");
    }
    EXPECT_TRUE(requestsTo(kMediaRoute).empty());
    EXPECT_TRUE(requestsTo("/api/voice/ext-audio/meeting_1/sample").empty());
    EXPECT_TRUE(fs::is_empty(home.path() / "elsewhere"));
}

TEST_F(MediaTransferCommands, ReviewAudioWritesAWAVClipWithThePlaybackHints) {
    const std::string route = "/api/meeting/a%3Ab/audio/3";
    answerOnce(route, {{"headers", {{"X-Kiv-Audio-Playback", "cleaned"}, {"x-kiv-audio-bypass", "cleanup_busy"}}},
                       {"body", "RIFFabcdWAVEx"}});
    const json ready = run({"review-audio", "--session", "a:b", "--chunk", "3"});
    ASSERT_EQ(ready["message"], "Audio ready") << ready.dump();
    const fs::path written = ready["details"]["path"].get<std::string>();
    EXPECT_EQ(ready["details"], (json{{"state", "ready"}, {"path", written.string()}, {"bytes", 13},
                                      {"playbackMode", "cleaned"}, {"playbackProfile", nullptr},
                                      {"playbackBypass", "cleanup_busy"}}));
    EXPECT_EQ(written.parent_path(), transfersFolder());
    EXPECT_EQ(written.extension(), ".wav");
    EXPECT_EQ(readFile(written), "RIFFabcdWAVEx");
    EXPECT_EQ(modeOf(written), 0600);

    answerOnce(route, {{"body", "RIFFabcdWAVEy"}});
    const json plain = run({"review-audio", "--session", "a:b", "--chunk", "3"});
    EXPECT_EQ(plain["details"]["playbackMode"], "raw");
    EXPECT_EQ(plain["details"]["playbackBypass"], nullptr);
}

TEST_F(MediaTransferCommands, ReviewAudioReportsCutOffWrongAndMissingClipsAsStates) {
    const std::string route = "/api/voice/profiles/Ana/sample";
    const std::pair<json, json> cases[] = {
        {unannouncedBody(8'388'609, "audio/wav"), {{"state", "unavailable"}, {"httpStatus", 413}}},
        {{{"body", "RIFFabcdWAVE"}}, {{"state", "invalid"}}},
        {{{"body", "RIFFabcdWAVXx"}}, {{"state", "invalid"}}},
        {{{"body", ""}}, {{"state", "invalid"}}},
        {{{"status", 404}, {"body", ""}}, {{"state", "expired"}, {"httpStatus", 404}}},
        {{{"status", 410}, {"body", ""}}, {{"state", "expired"}, {"httpStatus", 410}}},
        {{{"status", 401}, {"body", ""}}, {{"state", "unauthorized"}, {"httpStatus", 401}}},
    };
    for (const auto& [answer, details] : cases) {
        answerOnce(route, answer);
        const json reply = run({"review-audio", "--speaker", "Ana"});
        EXPECT_EQ(reply["message"], "Audio unavailable");
        EXPECT_EQ(reply["details"], details) << answer.dump().substr(0, 120);
    }
    EXPECT_TRUE(fs::is_empty(transfersFolder()));
}

TEST_F(MediaTransferCommands, WithoutATokenNothingIsFetchedOrPruned) {
    KivControlHelper helper(server.helperEnvironment(home));
    fs::remove(helper.paths().envURL());
    EXPECT_EQ(run({"review-audio", "--speaker", "Ana"}),
              (json{{"ok", true}, {"message", "Audio unavailable"}, {"details", {{"state", "unauthorized"}}}}));
    EXPECT_EQ(fetch("thumb"),
              (json{{"ok", true}, {"message", "Media unavailable"}, {"details", {{"state", "unauthorized"}}}}));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(fs::exists(transfersFolder()));
}

TEST_F(MediaTransferCommands, ReviewAudioListReadsRetentionOrItsAbsence) {
    const std::string route = "/api/meeting/meeting_1/audio";
    answerOnce(route, {{"json", {{"chunks", {{{"index", 0}}, 3}}}}});
    EXPECT_EQ(run({"review-audio-list", "--session", "meeting_1"}),
              (json{{"ok", true},
                    {"message", "Retained audio listed"},
                    {"details", {{"state", "ready"}, {"chunks", {{{"index", 0}}, 3}}, {"retentionDays", nullptr},
                                 {"retained", false}}}}));
    answerOnce(route, {{"json", {{"chunks", "none"}, {"retentionDays", "7"}, {"retained", 2}}}});
    EXPECT_EQ(run({"review-audio-list", "--session", "meeting_1"})["details"],
              (json{{"state", "ready"}, {"chunks", json::array()}, {"retentionDays", "7"}, {"retained", 2}}));
    answerOnce(route, {{"status", 404}, {"json", {{"error", "no route"}}}});
    EXPECT_EQ(run({"review-audio-list", "--session", "meeting_1"}),
              (json{{"ok", true},
                    {"message", "Retention not available"},
                    {"details", {{"state", "route_missing"}, {"chunks", json::array()}}}}));

    const std::pair<json, std::string> failures[] = {
        {{{"status", 500}, {"json", {{"message", "busy"}}}}, "Could not read retained audio (500)"},
        {{{"json", json::array()}}, "Could not read retained audio (200)"},
        {{{"status", 403}}, "Unauthorized"},
    };
    for (const auto& [answer, message] : failures) {
        answerOnce(route, answer);
        EXPECT_EQ(run({"review-audio-list", "--session", "meeting_1"})["message"], message);
    }
    EXPECT_EQ(run({"review-audio-list", "--session", "m/1"})["message"], "--session is required");
}

}  // namespace
