/*
 * Works out from a Codex thread id whether its turn is open. The start time inside the id picks up
 * to three day folders, and their listings, keyed by thread id, give the rollout's path. The
 * file's facts then give the activity time, and the newest turn marker in a widening tail gives
 * the turn. Callers that already hold the path or the bytes enter at the later steps, and each
 * entry applies the same check of the facts and the same marker reading. Apart from that chain,
 * lock file names give the ids of open threads.
 */
#include "sessions/commands/live/codex_rollout_activity.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "json/reply_members.h"
#include "records/record_file.h"
#include "sessions/commands/live/claude_tail_activity.h"
#include "files/tail_lines.h"
#include "sessions/discovery/agent_files.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"
#include "text/zoned_dates.h"

namespace {

constexpr std::array<std::string_view, 2> kTurnOpenMarkers{"task_started", "turn_started"};
constexpr std::array<std::string_view, 3> kTurnEndMarkers{"task_complete", "turn_complete", "turn_aborted"};
constexpr std::array<int, 3> kDayOffsets{0, -1, 1};

// The start time a version 7 UUID carries in its first 48 bits, in milliseconds since 1970; none
// for any other version, whose leading bits are no time, or for a time past the clock's range.
std::optional<std::chrono::milliseconds> uuidStartMillis(const std::string& id) {
    std::string digits;
    for (char c : id) {
        if (c != '-') digits.push_back(c);
    }
    // Without its hyphens a UUID is 32 digits, and the 13th, at index 12, is its version.
    if (digits.size() != 32 || digits[12] != '7') return std::nullopt;
    // Twelve hex digits are 48 bits, so the value fits in 64: an id beginning 018f0000-0000-7
    // gives 0x018f00000000, or 1713691951104 ms.
    const std::uint64_t millis = std::stoull(digits.substr(0, 12), nullptr, 16);
    // The clock's own maximum is brought down to milliseconds, so the check below runs in the unit
    // of the id and an Instant built from the result cannot overflow.
    const auto latest = std::chrono::duration_cast<std::chrono::milliseconds>(zoned_dates::Instant::duration::max());
    if (millis == 0 || millis > static_cast<std::uint64_t>(latest.count())) return std::nullopt;
    return std::chrono::milliseconds(static_cast<std::int64_t>(millis));
}

// Pads with zeros to give three nested folders, such as "2025/03/05". That is ten characters, and
// snprintf would cut a longer text rather than run past the buffer.
std::string dayFolder(const zoned_dates::CalendarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02u/%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

bool contains(const auto& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

constexpr std::string_view kRolloutPrefix = "rollout-";
constexpr std::string_view kRolloutExtension = ".jsonl";
constexpr std::size_t kThreadIdLength = 36;

// A day folder's rollouts by the lower-case thread id their names end with ("rollout-<time>-<id>.jsonl"),
// the first listed winning, so that each row's look is one search however many rollouts the day holds.
CodexDayRollouts rolloutsOf(const std::filesystem::path& folder) {
    CodexDayRollouts rollouts;
    for (const auto& entry : folderEntries(folder)) {
        if (!entry.name.starts_with(kRolloutPrefix)) continue;
        const std::string name = unicode_text::lowercased(entry.name);
        // The shortest accepted name has 6 + 36 + 1 = 43 characters. That puts `idStart` at 1 or
        // more, so `idStart - 1` below cannot wrap around.
        if (!name.ends_with(kRolloutExtension) || name.size() < kRolloutExtension.size() + kThreadIdLength + 1) continue;
        const std::size_t idStart = name.size() - kRolloutExtension.size() - kThreadIdLength;
        if (name[idStart - 1] != '-') continue;
        // The key is lower-cased to match a normalized id, while the path keeps the file's real
        // spelling, which opening it needs.
        rollouts.emplace(name.substr(idStart, kThreadIdLength), entry.path);
    }
    return rollouts;
}

// The folder's rollouts: listed once into `listed` where one is given, else into `own`.
const CodexDayRollouts& rolloutsIn(const std::filesystem::path& folder, CodexDayFolders* listed, CodexDayRollouts& own) {
    // The returned reference points into `own` here, so it lasts only as long as the caller's
    // object. In the other case it points into the map, whose entries stay in place as more
    // folders are added.
    if (!listed) return own = rolloutsOf(folder);
    auto found = listed->find(folder.native());
    // An empty listing is kept too, so a day without rollouts is not listed again. A rollout
    // created later stays unseen for as long as the caller keeps this map.
    if (found == listed->end()) found = listed->emplace(folder.native(), rolloutsOf(folder)).first;
    return found->second;
}

// What a rollout's facts alone say of its thread: its time, and no turn yet; none for no file.
std::optional<CodexThreadActivity> activityOfFacts(std::string_view threadId, const FileFacts& facts) {
    // A file of zero bytes counts as no rollout at all.
    if (!facts.isRegular || facts.size < 1) return std::nullopt;
    return CodexThreadActivity{unicode_text::lowercased(trimWhitespaceAndNewlines(std::string(threadId))),
                               facts.modified, std::nullopt};
}

}  // namespace

std::optional<std::filesystem::path> codexRolloutURL(std::string_view threadId,
                                                     const std::filesystem::path& sessionsRoot,
                                                     std::string_view zone, CodexDayFolders* listed) {
    const std::string id = unicode_text::lowercased(trimWhitespaceAndNewlines(std::string(threadId)));
    // This check has to come first: uuidStartMillis parses hex with std::stoull, which throws on
    // other characters, and that call stands outside the try block.
    if (id.size() != 36 || !isUUIDText(id)) return std::nullopt;
    const auto millis = uuidStartMillis(id);
    if (!millis) return std::nullopt;
    try {
        const zoned_dates::Instant start{*millis};
        // The machine's zone as Codex reads it when it names the folder.
        const zoned_dates::CalendarDate startDay =
            zone.empty() ? zoned_dates::machineLocalDate(start) : zoned_dates::localDate(start, zone);
        // The start day is tried first and the search stops at the first match. The neighbouring
        // days cover a folder named by a clock or zone that put the start on the other side of
        // midnight.
        for (int offset : kDayOffsets) {
            const zoned_dates::CalendarDate day = zoned_dates::addingDays(startDay, offset);
            if (!day.ok()) continue;
            const std::filesystem::path folder = sessionsRoot / dayFolder(day);
            // Declared in the loop body so that it outlives the reference taken from it; the path
            // found is copied out on return.
            CodexDayRollouts ownListing;
            const CodexDayRollouts& rollouts = rolloutsIn(folder, listed, ownListing);
            if (auto rollout = rollouts.find(id); rollout != rollouts.end()) return rollout->second;
        }
    } catch (const std::exception&) {
        // A time zone ICU cannot read leaves the rollout unfound.
    }
    return std::nullopt;
}

std::optional<bool> codexTurnFromTail(const std::vector<std::string>& lines) {
    std::optional<bool> reading;
    for (const std::string& line : lines) {
        // A cheap text search spares most lines the JSON parse. It is only a first sieve, since
        // the same words may stand elsewhere in a record, so the parsed "type" is tested again
        // below.
        if (line.find("\"event_msg\"") == std::string::npos) continue;
        const auto record = parseBoundedJSON(line);
        if (!record || stringMember(&*record, "type") != "event_msg") continue;
        const auto type = stringMember(objectMember(&*record, "payload"), "type");
        if (!type) continue;
        // Each marker overwrites the one before, so the lines must come in file order: started,
        // complete, started reads as true.
        if (contains(kTurnOpenMarkers, *type)) reading = true;
        if (contains(kTurnEndMarkers, *type)) reading = false;
    }
    return reading;
}

std::optional<CodexThreadActivity> codexThreadActivity(std::string_view threadId,
                                                       const std::filesystem::path& sessionsRoot,
                                                       std::int64_t initialBytes, std::int64_t maxBytes,
                                                       const CodexMarkerTest& readMarkers,
                                                       CodexDayFolders* listed) {
    const auto rollout = codexRolloutURL(threadId, sessionsRoot, "", listed);
    if (!rollout) return std::nullopt;
    return codexRolloutActivity(threadId, *rollout, fileFacts(*rollout), initialBytes, maxBytes, readMarkers);
}

std::optional<CodexThreadActivity> codexRolloutActivity(std::string_view threadId, const std::filesystem::path& rollout,
                                                        const FileFacts& facts, std::int64_t initialBytes,
                                                        std::int64_t maxBytes, const CodexMarkerTest& readMarkers) {
    std::optional<CodexThreadActivity> activity = activityOfFacts(threadId, facts);
    // A refused marker test still returns the activity time, with the turn left unknown. An empty
    // `readMarkers` means the tail is read.
    if (!activity || (readMarkers && !readMarkers(facts.modified))) return activity;

    // O_NONBLOCK keeps the open from hanging if a FIFO stands at this path, and O_CLOEXEC keeps
    // the descriptor out of programs started meanwhile.
    const int descriptor = open(rollout.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return std::nullopt;
    struct stat opened {};
    // The facts came from an earlier look at the path, so the file actually opened is checked
    // again through its descriptor.
    if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(descriptor);
        return std::nullopt;
    }
    // The size is taken once, so every round ends at the same byte even while Codex goes on
    // appending.
    const std::int64_t size = opened.st_size;
    // At least 1, because a window of zero would stay zero however often it was multiplied.
    std::int64_t window = std::max<std::int64_t>(1, initialBytes);
    for (;;) {
        const std::int64_t cap = std::min(window, maxBytes);
        // With the default limits, a 300000-byte file is first read from 300000 - 262144 = 37856.
        // A later window larger than the file clamps the start to 0.
        const std::int64_t start = std::max<std::int64_t>(0, size - cap);
        activity->inFlight = codexTurnFromTail(claudeTailLines(descriptor, start, size));
        // Stops at a marker, at the start of the file or at the byte limit. In the last two cases
        // the turn may stay empty, which means unknown, not finished.
        if (activity->inFlight.has_value() || start == 0 || cap >= maxBytes) break;
        window *= kTranscriptTailWidening;
    }
    close(descriptor);
    return activity;
}

std::optional<CodexThreadActivity> codexRolloutActivityOfBytes(std::string_view threadId, const FileFacts& facts,
                                                               std::string_view wholeFile,
                                                               const CodexMarkerTest& readMarkers) {
    std::optional<CodexThreadActivity> activity = activityOfFacts(threadId, facts);
    if (!activity || (readMarkers && !readMarkers(facts.modified))) return activity;
    std::vector<std::string> lines;
    forEachCompleteLine(wholeFile, [&lines](std::string_view line) { lines.emplace_back(line); });
    activity->inFlight = codexTurnFromTail(lines);
    return activity;
}

std::vector<std::string> codexOpenThreadIds(const std::filesystem::path& locksDir, std::size_t limit) {
    std::vector<std::pair<SessionTime, std::string>> locks;
    const auto isLock = [](std::string_view name) { return name.ends_with(".lock"); };
    for (const auto& [name, path, facts] : datedFolderEntries(locksDir, isLock)) {
        // The filter let through only names ending in ".lock", so taking off its 5 characters
        // cannot go below zero.
        const std::string id = unicode_text::lowercased(name.substr(0, name.size() - 5));
        if (id.size() != 36 || !isUUIDText(id)) continue;
        // A lock without facts is kept but dated to the distant past, so it sorts last and is the
        // first to fall to the limit.
        locks.emplace_back(facts.exists ? facts.modified : distantPast(), id);
    }
    // The stable sort leaves locks of equal time in listing order.
    std::stable_sort(locks.begin(), locks.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> ids;
    for (const auto& [modified, id] : locks) {
        if (ids.size() >= limit) break;
        ids.push_back(id);
    }
    return ids;
}
