#pragma once
// Whether a Codex thread is working, from its rollout file alone: the rollout is found from the
// thread id (a version 7 UUID carries its start time, and Codex files the rollout in that day's
// folder), its time is the file's, and the newest turn marker near its end says whether a turn is
// open. Also the threads that Codex processes hold open, from their lock files.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sessions/discovery/agent_files.h"
#include "sessions/rows/session_time_texts.h"

inline constexpr std::int64_t codexActivityTailBytes = 262144;
inline constexpr std::int64_t codexActivityTailMaxBytes = 1048576;
inline constexpr std::size_t codexOpenThreadLimit = 24;

struct CodexThreadActivity {
    std::string threadId;
    SessionTime lastActivityAt;
    std::optional<bool> inFlight;

    bool operator==(const CodexThreadActivity&) const = default;
};

// Answers, from a rollout's modification time, whether its tail is worth reading.
using CodexMarkerTest = std::function<bool(SessionTime modified)>;

// A day folder's rollouts by the lower-case thread id their names end with.
using CodexDayRollouts = std::map<std::string, std::filesystem::path, std::less<>>;
// The day folders one command has listed, kept for its later looks: a list of many Codex rows
// looks for each row's rollout in the same few folders, and listing them again for every row, or
// going through every rollout of a day for each row, made its cost grow with the rows times the
// folders' entries. Keyed by the folder's path as text, which compares without taking it apart.
using CodexDayFolders = std::map<std::string, CodexDayRollouts, std::less<>>;

// The rollout of a full thread id in the folder of its start day, the day before or the day after,
// days taken in `zone` (empty: the machine's time zone, by the C library's rules as Codex reads it);
// each folder listed once into `listed`, where one is given.
std::optional<std::filesystem::path> codexRolloutURL(std::string_view threadId,
                                                     const std::filesystem::path& sessionsRoot,
                                                     std::string_view zone = "", CodexDayFolders* listed = nullptr);
// true after a turn-start marker, false after a turn end; the newest marker wins; none: nothing.
std::optional<bool> codexTurnFromTail(const std::vector<std::string>& lines);
std::optional<CodexThreadActivity> codexThreadActivity(std::string_view threadId,
                                                       const std::filesystem::path& sessionsRoot,
                                                       std::int64_t initialBytes = codexActivityTailBytes,
                                                       std::int64_t maxBytes = codexActivityTailMaxBytes,
                                                       const CodexMarkerTest& readMarkers = {},
                                                       CodexDayFolders* listed = nullptr);
// The same of a rollout already found, with the facts of it the caller read.
std::optional<CodexThreadActivity> codexRolloutActivity(std::string_view threadId, const std::filesystem::path& rollout,
                                                        const FileFacts& facts,
                                                        std::int64_t initialBytes = codexActivityTailBytes,
                                                        std::int64_t maxBytes = codexActivityTailMaxBytes,
                                                        const CodexMarkerTest& readMarkers = {});
// The same of a rollout the caller has just read whole (`wholeFile`, its bytes as `facts` sized
// them, no more than the first tail window): its turn is taken from those bytes, as a read of its
// tail would have found it, and the file is not opened again.
std::optional<CodexThreadActivity> codexRolloutActivityOfBytes(std::string_view threadId, const FileFacts& facts,
                                                               std::string_view wholeFile,
                                                               const CodexMarkerTest& readMarkers = {});
// Full thread ids of "<id>.lock" files, newest lock first, at most `limit`.
std::vector<std::string> codexOpenThreadIds(const std::filesystem::path& locksDir,
                                            std::size_t limit = codexOpenThreadLimit);
