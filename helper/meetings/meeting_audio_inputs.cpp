#include "meetings/meeting_audio_inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

#include "frame/json_members.h"
#include "frame/record_file.h"
#include "sessions/commands/claude_tail_activity.h"
#include "sessions/discovery/agent_files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::int64_t kLargestCount = std::numeric_limits<std::int64_t>::max();

// `maxChunkIndex` is the index of the newest chunk: its whole part plus one, never below zero. An
// index at the top of the 64-bit range stays there instead of overflowing.
std::int64_t meetingAudioChunkCount(const json* maxChunkIndex) {
    if (maxChunkIndex == nullptr || !maxChunkIndex->is_number()) return 0;
    if (maxChunkIndex->is_number_unsigned()) {
        const auto index = maxChunkIndex->get<std::uint64_t>();
        return index >= static_cast<std::uint64_t>(kLargestCount) ? kLargestCount
                                                                        : static_cast<std::int64_t>(index) + 1;
    }
    if (maxChunkIndex->is_number_integer()) {
        const auto index = maxChunkIndex->get<std::int64_t>();
        return index == kLargestCount ? kLargestCount : std::max<std::int64_t>(index + 1, 0);
    }
    const double whole = std::trunc(maxChunkIndex->get<double>());
    if (!(whole > -1)) return 0;
    if (whole >= 9.2e18) return kLargestCount;
    return static_cast<std::int64_t>(whole) + 1;
}

std::optional<MeetingAudioLiveSession> meetingAudioLiveSession(const fs::path& file) {
    const auto record = readJSONFile(file);
    if (!record || !record->is_object()) return std::nullopt;
    const auto sessionId = stringMember(&*record, "sessionId");
    if (!sessionId || sessionId->empty()) return std::nullopt;
    const auto lastChunkAt = dateFromEpochMillis(anyMember(&*record, "lastActivityAt"));
    if (!lastChunkAt) return std::nullopt;
    return MeetingAudioLiveSession{*sessionId, *lastChunkAt, meetingAudioChunkCount(anyMember(&*record, "maxChunkIndex")),
                                   dateFromEpochMillis(anyMember(&*record, "startTime"))};
}

// A regular file opened for reading without blocking (a FIFO in its place must not hang the
// watch), closed with the object.
class MeetingAudioOpenLog {
public:
    explicit MeetingAudioOpenLog(const fs::path& file)
        : descriptor_(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
        struct stat facts {};
        if (descriptor_ >= 0 && fstat(descriptor_, &facts) == 0 && S_ISREG(facts.st_mode)) size_ = facts.st_size;
    }
    ~MeetingAudioOpenLog() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    MeetingAudioOpenLog(const MeetingAudioOpenLog&) = delete;
    MeetingAudioOpenLog& operator=(const MeetingAudioOpenLog&) = delete;

    int descriptor() const { return descriptor_; }
    // Zero for a file that could not be opened or is no regular file.
    std::int64_t size() const { return size_; }

private:
    int descriptor_;
    std::int64_t size_ = 0;
};

// The complete lines among the last `bytes` bytes of one file, in file order. A read that starts
// inside the file drops its first piece, which may be the end of a line cut in two.
std::vector<std::string> meetingAudioTailLines(const fs::path& file, std::int64_t bytes) {
    if (bytes <= 0) return {};
    const MeetingAudioOpenLog log(file);
    if (log.size() <= 0) return {};
    return claudeTailLines(log.descriptor(), std::max<std::int64_t>(0, log.size() - bytes), log.size());
}

std::int64_t meetingAudioLogSize(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return 0;
    const auto size = fs::file_size(file, error);
    return error ? 0 : static_cast<std::int64_t>(std::min<std::uintmax_t>(size, kLargestCount));
}

MeetingAudioHeartbeat meetingAudioHeartbeat(SessionTime receivedAt, const json* data) {
    MeetingAudioHeartbeat heartbeat;
    heartbeat.receivedAt = receivedAt;
    heartbeat.audioState = stringMember(data, "audioState");
    heartbeat.micEnabled = boolMember(data, "micEnabled");
    heartbeat.capturePaused = boolMember(data, "capturePaused");
    heartbeat.capturePauseReason = stringMember(data, "capturePauseReason");
    heartbeat.phase = stringMember(data, "phase");
    heartbeat.pendingCount = jsonInt(anyMember(data, "pendingCount"));
    heartbeat.visibilityState = stringMember(data, "visibilityState");
    heartbeat.bridgeProbe = stringMember(data, "audioBridgeProbe");
    heartbeat.frameAgeMs = numberMember(data, "audioFrameAgeMs");
    heartbeat.glassesConnected = boolMember(data, "audioGlassesConnected");
    return heartbeat;
}

// The session and the heartbeat of one diagnostics line, when it is a heartbeat with a receive time.
struct MeetingAudioHeartbeatLine {
    std::string sessionId;
    MeetingAudioHeartbeat heartbeat;
};

// Whether a line may hold an event of one of the sessions, each given as its id between double
// quotes. A line without a backslash writes every JSON string literally, so such an event's session
// id stands in it exactly so; a line with escapes may spell the id otherwise and is left to the
// parser. The heartbeats of sessions no longer live, often most of the log, are never parsed.
bool meetingAudioLineMayConcern(std::string_view line, const std::vector<std::string>& quotedSessionIds) {
    if (line.find('\\') != std::string_view::npos) return true;
    return std::any_of(quotedSessionIds.begin(), quotedSessionIds.end(),
                       [&](const std::string& quoted) { return line.find(quoted) != std::string_view::npos; });
}

std::optional<MeetingAudioHeartbeatLine> meetingAudioHeartbeatLine(const std::string& line,
                                                                   const std::vector<std::string>& quotedSessionIds) {
    // Most lines are other events: plain substring tests spare them the JSON parse.
    if (line.find("\"heartbeat\"") == std::string::npos) return std::nullopt;
    if (!meetingAudioLineMayConcern(line, quotedSessionIds)) return std::nullopt;
    const auto record = parseBoundedJSON(line);
    if (!record || !record->is_object() || stringMember(&*record, "event") != "heartbeat") return std::nullopt;
    auto sessionId = stringMember(&*record, "sessionId");
    if (!sessionId) return std::nullopt;
    const auto receivedAt = dateFromEpochMillis(anyMember(&*record, "server_received"));
    if (!receivedAt) return std::nullopt;
    return MeetingAudioHeartbeatLine{std::move(*sessionId),
                                     meetingAudioHeartbeat(*receivedAt, objectMember(&*record, "data"))};
}

}  // namespace

std::vector<MeetingAudioLiveSession> meetingAudioLiveSessions(const fs::path& dataDir) {
    std::vector<MeetingAudioLiveSession> sessions;
    for (const FolderEntry& entry : folderEntries(dataDir / "active-sessions", true)) {
        if (!entry.name.ends_with(".json")) continue;
        if (auto session = meetingAudioLiveSession(entry.path)) sessions.push_back(std::move(*session));
    }
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const auto& left, const auto& right) { return left.lastChunkAt > right.lastChunkAt; });
    return sessions;
}

std::vector<std::string> meetingAudioDiagLines(const fs::path& dataDir, std::int64_t maxBytes) {
    const fs::path current = dataDir / "client-diagnostics.jsonl";
    const std::int64_t currentSize = meetingAudioLogSize(current);
    std::vector<std::string> lines;
    if (currentSize < maxBytes) lines = meetingAudioTailLines(dataDir / "client-diagnostics.jsonl.1", maxBytes - currentSize);
    for (std::string& line : meetingAudioTailLines(current, maxBytes)) lines.push_back(std::move(line));
    return lines;
}

std::map<std::string, MeetingAudioHeartbeat> meetingAudioHeartbeats(
    const std::vector<std::string>& lines, const std::map<std::string, SessionTime>& lastChunkAt) {
    std::map<std::string, MeetingAudioHeartbeat> newest;
    std::map<std::string, MeetingAudioHeartbeat> baselineBefore;
    std::map<std::string, MeetingAudioHeartbeat> baselineAfter;
    std::vector<std::string> quotedSessionIds;
    for (const auto& entry : lastChunkAt) quotedSessionIds.push_back('"' + entry.first + '"');
    for (const std::string& line : lines) {
        auto parsed = meetingAudioHeartbeatLine(line, quotedSessionIds);
        if (!parsed) continue;
        const auto chunkTime = lastChunkAt.find(parsed->sessionId);
        if (chunkTime == lastChunkAt.end()) continue;
        const MeetingAudioHeartbeat& heartbeat = parsed->heartbeat;
        const std::string& sessionId = parsed->sessionId;

        // On equal receive times the heartbeat met first stays.
        const auto stored = newest.find(sessionId);
        if (stored == newest.end() || stored->second.receivedAt < heartbeat.receivedAt) newest.insert_or_assign(sessionId, heartbeat);
        if (heartbeat.receivedAt <= chunkTime->second) {
            const auto before = baselineBefore.find(sessionId);
            if (before == baselineBefore.end() || before->second.receivedAt < heartbeat.receivedAt) {
                baselineBefore.insert_or_assign(sessionId, heartbeat);
            }
        } else {
            const auto after = baselineAfter.find(sessionId);
            if (after == baselineAfter.end() || after->second.receivedAt > heartbeat.receivedAt) {
                baselineAfter.insert_or_assign(sessionId, heartbeat);
            }
        }
    }
    for (auto& [sessionId, heartbeat] : newest) {
        // A baseline before the last chunk without a queue count leaves the baseline absent: the
        // heartbeats after the chunk cannot stand in for the queue at the chunk.
        if (const auto before = baselineBefore.find(sessionId); before != baselineBefore.end()) {
            heartbeat.pendingAtLastChunk = before->second.pendingCount;
        } else if (const auto after = baselineAfter.find(sessionId); after != baselineAfter.end()) {
            heartbeat.pendingAtLastChunk = after->second.pendingCount;
        }
    }
    return newest;
}
