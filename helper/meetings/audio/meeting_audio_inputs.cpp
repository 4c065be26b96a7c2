#include "meetings/audio/meeting_audio_inputs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <system_error>

#include "json/reply_members.h"
#include "json/object_line_members.h"
#include "records/record_file.h"
#include "files/tail_lines.h"
#include "sessions/discovery/agent_files.h"
#include "text/unicode_text.h"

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

// Visits the complete lines among the last `bytes` bytes of one file, in file order. A read that
// starts inside the file passes over its first piece, which may be the end of a line cut in two.
void meetingAudioTailLines(const fs::path& file, std::int64_t bytes, const std::function<void(std::string_view)>& visit) {
    if (bytes <= 0) return;
    const OpenTailFile log(file);
    if (log.size() <= 0) return;
    forEachTailLine(log.descriptor(), std::max<std::int64_t>(0, log.size() - bytes), log.size(), visit);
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

// Whether `quoted`, a text that opens with a double quote, occurs in `line`. The lines are JSON,
// full of double quotes: the search anchors on what follows the quote and looks back for it.
bool meetingAudioLineHolds(std::string_view line, std::string_view quoted) {
    const std::string_view rest = quoted.substr(1);
    for (std::size_t at = line.find(rest, 1); at != std::string_view::npos; at = line.find(rest, at + 1)) {
        if (line[at - 1] == quoted.front()) return true;
    }
    return false;
}

// Whether a line may be a heartbeat of one of the sessions, each given as its id between double
// quotes. A line without a backslash writes every JSON string literally, so such a heartbeat holds
// "heartbeat" and its session's quoted id exactly so; a line with escapes may spell either
// otherwise and is left to the parser. The other events, and the heartbeats of sessions no longer
// live, together most of the log, are never parsed.
bool meetingAudioLineMayConcern(std::string_view line, const std::vector<std::string>& quotedSessionIds) {
    if (line.find('\\') != std::string_view::npos) return true;
    return meetingAudioLineHolds(line, "\"heartbeat\"") &&
           std::any_of(quotedSessionIds.begin(), quotedSessionIds.end(),
                       [&](const std::string& quoted) { return meetingAudioLineHolds(line, quoted); });
}

// The members of a heartbeat line named in `members` (with "event" among them), when the line is a
// heartbeat; an ill-formed line is refused as the general parser refuses it.
std::optional<json> meetingAudioHeartbeatRecord(std::string_view line, std::span<const std::string_view> members) {
    if (!unicode_text::isValidUTF8(line)) return std::nullopt;
    auto record = boundedJSONObjectMembers(line, members);
    if (!record || !record->is_object() || stringMember(&*record, "event") != "heartbeat") return std::nullopt;
    return record;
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

void meetingAudioDiagLines(const fs::path& dataDir, const std::function<void(std::string_view)>& visit,
                           std::int64_t maxBytes) {
    const fs::path current = dataDir / "client-diagnostics.jsonl";
    const std::int64_t currentSize = meetingAudioLogSize(current);
    if (currentSize < maxBytes) meetingAudioTailLines(dataDir / "client-diagnostics.jsonl.1", maxBytes - currentSize, visit);
    meetingAudioTailLines(current, maxBytes, visit);
}

MeetingAudioHeartbeatReduction::MeetingAudioHeartbeatReduction(std::map<std::string, SessionTime> lastChunkAt)
    : lastChunkAt_(std::move(lastChunkAt)) {
    for (const auto& entry : lastChunkAt_) quotedSessionIds_.push_back('"' + entry.first + '"');
}

void MeetingAudioHeartbeatReduction::addLine(std::string_view line) {
    // Most lines are other events: plain substring tests spare them the JSON parse.
    if (!meetingAudioLineMayConcern(line, quotedSessionIds_)) return;
    // Only who and when are built here; a heartbeat's data is built for the few lines that win.
    static constexpr std::array<std::string_view, 3> kStampMembers{"event", "sessionId", "server_received"};
    const auto record = meetingAudioHeartbeatRecord(line, kStampMembers);
    if (!record) return;
    const auto sessionId = stringMember(&*record, "sessionId");
    const auto receivedAt = dateFromEpochMillis(anyMember(&*record, "server_received"));
    if (!sessionId || !receivedAt) return;
    const auto chunkTime = lastChunkAt_.find(*sessionId);
    if (chunkTime == lastChunkAt_.end()) return;
    // A line is copied only when it wins over the one held (or none is held); on equal receive
    // times the heartbeat met first stays.
    const auto keep = [&](std::map<std::string, StampedLine>& kept, auto wins) {
        const auto held = kept.find(*sessionId);
        if (held == kept.end() || wins(held->second.receivedAt)) {
            kept.insert_or_assign(*sessionId, StampedLine{*receivedAt, std::string(line)});
        }
    };
    const auto isOlder = [&](SessionTime held) { return held < *receivedAt; };
    keep(newest_, isOlder);
    if (*receivedAt <= chunkTime->second) {
        keep(baselineBefore_, isOlder);
    } else {
        keep(baselineAfter_, [&](SessionTime held) { return held > *receivedAt; });
    }
}

MeetingAudioHeartbeat MeetingAudioHeartbeatReduction::heartbeatOf(const StampedLine& stamped) {
    static constexpr std::array<std::string_view, 2> kDataMembers{"event", "data"};
    const auto record = meetingAudioHeartbeatRecord(stamped.line, kDataMembers);
    return meetingAudioHeartbeat(stamped.receivedAt, record ? objectMember(&*record, "data") : nullptr);
}

std::map<std::string, MeetingAudioHeartbeat> MeetingAudioHeartbeatReduction::heartbeats() const {
    std::map<std::string, MeetingAudioHeartbeat> heartbeats;
    for (const auto& [sessionId, stamped] : newest_) {
        MeetingAudioHeartbeat heartbeat = heartbeatOf(stamped);
        // A baseline before the last chunk without a queue count leaves the baseline absent: the
        // heartbeats after the chunk cannot stand in for the queue at the chunk.
        if (const auto before = baselineBefore_.find(sessionId); before != baselineBefore_.end()) {
            heartbeat.pendingAtLastChunk = heartbeatOf(before->second).pendingCount;
        } else if (const auto after = baselineAfter_.find(sessionId); after != baselineAfter_.end()) {
            heartbeat.pendingAtLastChunk = heartbeatOf(after->second).pendingCount;
        }
        heartbeats.emplace(sessionId, std::move(heartbeat));
    }
    return heartbeats;
}
