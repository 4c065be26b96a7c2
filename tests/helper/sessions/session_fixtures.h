#pragma once
// A generated home folder of coding-agent files for the discovery tests: files written with a
// chosen modification time, sparse files for the size bounds, and a fixed "now".

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/clock.h"
#include "sessions/rows/session_time_texts.h"
#include "support/test_files.h"

inline const SessionTime kFixtureNow = *parseISODate("2026-08-27T18:50:00Z");

inline SessionTime secondsBefore(double seconds, SessionTime now = kFixtureNow) {
    return now - std::chrono::duration_cast<SessionTime::duration>(std::chrono::duration<double>(seconds));
}

// Sets the file's modification time (and access time) to `time`.
inline void setModified(const std::filesystem::path& path, SessionTime time) {
    const auto since = time.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    const timespec stamp{static_cast<time_t>(seconds.count()), static_cast<long>(nanos.count())};
    const timespec both[2] = {stamp, stamp};
    utimensat(AT_FDCWD, path.c_str(), both, AT_SYMLINK_NOFOLLOW);
}

// Writes `text` and dates the file.
inline std::filesystem::path writeDated(const std::filesystem::path& path, const std::string& text, SessionTime time) {
    writeFile(path, text);
    setModified(path, time);
    return path;
}

// A file of `size` bytes that takes no disk space, dated.
inline std::filesystem::path writeSparse(const std::filesystem::path& path, std::int64_t size, SessionTime time) {
    writeFile(path, "");
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
    setModified(path, time);
    return path;
}

// JSON Lines text of the records, each followed by a line feed.
inline std::string jsonLines(const std::vector<nlohmann::json>& records) {
    std::string text;
    for (const auto& record : records) text += record.dump() + "\n";
    return text;
}

// The records as the lines a tail reader returns: each serialized, without line feeds.
inline std::vector<std::string> recordLines(const std::vector<nlohmann::json>& records) {
    std::vector<std::string> lines;
    for (const auto& record : records) lines.push_back(record.dump());
    return lines;
}

// A lower-case UUID whose groups are made of the given digit, differing in the last group by n.
inline std::string fixtureUUID(char digit, int n = 0) {
    std::string id = std::string(8, digit) + "-" + std::string(4, digit) + "-" + std::string(4, digit) + "-" +
                     std::string(4, digit) + "-";
    char tail[13];
    std::snprintf(tail, sizeof tail, "%012d", n);
    return id + tail;
}

// A helper clock whose wall time stands at `kFixtureNow`, so that a search finds the fixtures'
// transcripts as young as they were written.
class FixtureNowClock : public Clock {
public:
    std::chrono::system_clock::time_point now() const override { return kFixtureNow; }
};

// A helper clock that counts how often its uptime is read and moves it by `leap` seconds at each
// reading: with no leap a budget on it is never spent and the count is the transcripts it was
// asked about; with a leap every reading jumps ahead, as on a machine stalled by other work.
class CountingLeapingClock : public Clock {
public:
    explicit CountingLeapingClock(double leap = 0) : leap_(leap) {}
    double uptime() const override {
        ++readings_;
        return uptime_ += leap_;
    }
    int readings() const { return readings_; }

private:
    double leap_;
    mutable double uptime_ = 0;
    mutable int readings_ = 0;
};
