// What the meeting audio watch reads from the glasses data folder: live capture files, the tails of
// the diagnostics log and its rotated predecessor, and the newest heartbeat of each capture with the
// queue baseline at its last chunk. Whatever cannot be read counts as absent.

#include "meetings/audio/meeting_audio_inputs.h"

#include <gtest/gtest.h>

#include "meeting_audio_fixture.h"
#include "support/temp_home.h"

namespace {

using nlohmann::json;

std::vector<std::string> inputsDiagLines(const std::filesystem::path& dataDir,
                                         std::int64_t maxBytes = meetingAudioDiagTailBytes) {
    std::vector<std::string> lines;
    meetingAudioDiagLines(dataDir, [&](std::string_view line) { lines.emplace_back(line); }, maxBytes);
    return lines;
}

std::map<std::string, MeetingAudioHeartbeat> inputsHeartbeats(const std::vector<std::string>& lines,
                                                              std::map<std::string, SessionTime> lastChunkAt) {
    MeetingAudioHeartbeatReduction reduction(std::move(lastChunkAt));
    for (const std::string& line : lines) reduction.addLine(line);
    return reduction.heartbeats();
}

class MeetingAudioInputs : public ::testing::Test {
protected:
    TempHome home;
    const std::filesystem::path data = home.path() / "data";
};

TEST_F(MeetingAudioInputs, NoFolderMeansNoCaptures) {
    EXPECT_TRUE(meetingAudioLiveSessions(data).empty());
    std::filesystem::create_directories(data);
    EXPECT_TRUE(meetingAudioLiveSessions(data).empty());
    EXPECT_TRUE(inputsDiagLines(data).empty());
}

TEST_F(MeetingAudioInputs, CaptureFilesAreReadLenientlyAndNewestFirst) {
    writeMeetingCapture(data, "no-id", {{"lastActivityAt", 1789399930000}});
    writeMeetingCapture(data, "empty-id", {{"sessionId", ""}, {"lastActivityAt", 1789399930000}});
    writeMeetingCapture(data, "too-early", {{"sessionId", "early"}, {"lastActivityAt", 1000000000000}});
    writeMeetingCapture(data, "negative", {{"sessionId", "negative"}, {"lastActivityAt", 1789399900000},
                                           {"maxChunkIndex", -4}});
    writeMeetingCapture(data, "text-time", {{"sessionId", "text"}, {"lastActivityAt", "1789399930000"},
                                            {"maxChunkIndex", 515.9}, {"startTime", 1789396384000}});
    writeMeetingCapture(data, "largest", {{"sessionId", "largest"}, {"lastActivityAt", 1789399920000},
                                          {"maxChunkIndex", INT64_MAX}});
    writeMeetingCapture(data, "no-index", {{"sessionId", "plain"}, {"lastActivityAt", 1789399940000}});
    writeFile(data / "active-sessions" / "broken.json", "{not json");
    writeFile(data / "active-sessions" / "notes.txt", json{{"sessionId", "txt"}, {"lastActivityAt", 1789399999000}}.dump());

    EXPECT_EQ(meetingAudioLiveSessions(data),
              (std::vector<MeetingAudioLiveSession>{
                  {"plain", meetingAudioTime(1789399940000), 0, std::nullopt},
                  {"text", meetingAudioTime(1789399930000), 516, meetingAudioTime(1789396384000)},
                  {"largest", meetingAudioTime(1789399920000), INT64_MAX, std::nullopt},
                  {"negative", meetingAudioTime(1789399900000), 0, std::nullopt},
              }));
}

TEST_F(MeetingAudioInputs, ShortCurrentLogIsReadWholeAfterTheRotatedTail) {
    writeFile(data / "client-diagnostics.jsonl.1", "old one\nold two\nold three\n");
    writeFile(data / "client-diagnostics.jsonl", "new one\nnew two\nstill being writ");
    // 24 bytes of the rotated log's 26 are left: its first line is cut and dropped.
    EXPECT_EQ(inputsDiagLines(data, 56),
              (std::vector<std::string>{"old two", "old three", "new one", "new two"}));
}

TEST_F(MeetingAudioInputs, CurrentLogAsLargeAsTheBudgetLeavesTheRotatedLogUnread) {
    writeFile(data / "client-diagnostics.jsonl.1", "old\n");
    writeFile(data / "client-diagnostics.jsonl", "first\nsecond\nthird\n");
    // The tail starts inside the file: its first piece is dropped although here it is whole.
    EXPECT_EQ(inputsDiagLines(data, 13), (std::vector<std::string>{"third"}));
    EXPECT_EQ(inputsDiagLines(data, 19), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(MeetingAudioInputs, HeartbeatsAreFoundInTheRotatedLogRightAfterARotation) {
    writeFile(data / "client-diagnostics.jsonl.1", meetingHeartbeatLine("a", 1789399970000));
    writeFile(data / "client-diagnostics.jsonl", "");
    const auto heartbeats = inputsHeartbeats(inputsDiagLines(data), {{"a", meetingAudioTime(1789399930000)}});
    ASSERT_TRUE(heartbeats.contains("a"));
    EXPECT_EQ(heartbeats.at("a").receivedAt, meetingAudioTime(1789399970000));
}

std::vector<std::string> meetingAudioQueueLines() {
    const std::string text = meetingHeartbeatLine("a", 1789399970000, {{"pendingCount", 1}}) +
                             meetingHeartbeatLine("a", 1789399995000, {{"pendingCount", 3.7}, {"micEnabled", "yes"}}) +
                             meetingHeartbeatLine("a", 1789399980000, {{"pendingCount", 2}}) +
                             meetingHeartbeatLine("a", 1789399990000, {{"pendingCount", 5}}) +
                             meetingHeartbeatLine("not-live", 1789399999000);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST_F(MeetingAudioInputs, NewestHeartbeatByReceiveTimeCarriesTheQueueAtTheLastChunk) {
    struct Case {
        std::int64_t lastChunkMillis;
        std::optional<std::int64_t> baseline;
    };
    const Case cases[] = {
        {1789399985000, 2},  // the newest heartbeat at or before the chunk
        {1789399960000, 1},  // the chunk before every heartbeat: the earliest one after it
    };
    for (const Case& item : cases) {
        const auto heartbeats =
            inputsHeartbeats(meetingAudioQueueLines(), {{"a", meetingAudioTime(item.lastChunkMillis)}});
        ASSERT_EQ(heartbeats.size(), 1u);
        const MeetingAudioHeartbeat& newest = heartbeats.at("a");
        EXPECT_EQ(newest.receivedAt, meetingAudioTime(1789399995000));
        EXPECT_EQ(newest.pendingCount, 3);
        EXPECT_EQ(newest.micEnabled, std::nullopt);
        EXPECT_EQ(newest.pendingAtLastChunk, item.baseline) << item.lastChunkMillis;
    }
}

TEST_F(MeetingAudioInputs, BaselineBeforeTheChunkWithoutAQueueCountLeavesTheBaselineAbsent) {
    const std::vector<std::string> lines{
        meetingHeartbeatLine("a", 1789399970000, {{"audioState", "recording"}}),
        meetingHeartbeatLine("a", 1789399990000, {{"pendingCount", 4}}),
    };
    const auto heartbeats = inputsHeartbeats(lines, {{"a", meetingAudioTime(1789399980000)}});
    EXPECT_EQ(heartbeats.at("a").pendingAtLastChunk, std::nullopt);
}

// A heartbeat's type and session id may reach the log spelled with escapes; the line is still read
// as that capture's heartbeat.
TEST_F(MeetingAudioInputs, HeartbeatSpelledWithEscapesStillNamesItsCapture) {
    const std::vector<std::pair<std::string, bool>> cases{
        {R"({"event":"heartbeat","sessionId":"\u0061\/b","server_received":1789399970000,"data":{"phase":"stop"}})", true},
        {R"({"event":"\u0068eartbeat","sessionId":"a/b","server_received":1789399970000,"data":{"phase":"stop"}})", true},
        {R"({"event":"HEARTBEAT","sessionId":"a/b","server_received":1789399950000,"data":{"phase":"stop"}})", false},
        {R"({"\u0065vent":"heartbeat","sessionId":"a/b","server_received":1789399970000,"data":{"phase":"stop"}})", true},
        {R"({"event":"heartbeat\u0020","sessionId":"a/b","server_received":1789399970000,"data":{"phase":"stop"}})", false},
    };
    for (const auto& [line, heartbeat] : cases) {
        const std::vector<std::string> lines{
            line, R"({"event":"heartbeat","sessionId":"a/bc","server_received":1789399990000,"data":{}})"};
        const auto heartbeats = inputsHeartbeats(lines, {{"a/b", meetingAudioTime(1789399930000)}});
        EXPECT_EQ(heartbeats.contains("a/b"), heartbeat) << line;
        if (heartbeats.contains("a/b")) EXPECT_EQ(heartbeats.at("a/b").phase, "stop") << line;
    }
}

}  // namespace
