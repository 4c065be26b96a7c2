#pragma once
// Logs that something appends to for as long as the user keeps the program (the helper's log, a
// job's output): each is held near its bound by moving it aside, one earlier file kept, and every
// append starts on a line of its own, so a line cut short by a full disk never has the next one
// glued to it. Shared by the helper and kiv-launchd, which append to the same helper log.

#include <cstdint>
#include <filesystem>

#include <sys/types.h>

// Past this many bytes a log is moved to "<name>.1" before the next append.
inline constexpr std::uint64_t logRotationBytes = 8 * 1024 * 1024;

// "<log>.1": the one earlier file kept, replaced at each rotation.
std::filesystem::path rotatedLogPath(const std::filesystem::path& log);

// Moves the log at `log` to rotatedLogPath when it is a regular file of more than `bound` bytes,
// before the caller opens it to append. Two appenders that find it full at once move it once: the
// move is made under a lock on the log itself, and only while `log` still names the file that was
// measured. The new, empty log takes the old one's mode. Where the move cannot be made (a folder
// at "<log>.1"), the log is replaced by the new one, its lines lost; anything that prevents both
// leaves the log where it is: the append goes on.
void rotateLogIfFull(const std::filesystem::path& log, std::uint64_t bound = logRotationBytes);

// Called by every appender once it has opened the log at `descriptor` (for reading and appending):
// when no other appender may be writing a line it has not ended, ends the line the log ends in if
// its last byte is none ("\n" appended), so that what is appended next starts on a line of its
// own; then marks this appender as one that may be (markLineUnderWay). A line that another
// appender may still be writing is never ended; a log that cannot be read or locked is left alone.
void endCutLine(int descriptor);

// Says whether the appender whose open file description `descriptor` is may be writing a line it
// has not ended, as endCutLine left it marked: the endCutLine of another appender leaves the log's
// last line alone while one may. Only an appender that knows where its lines end (the relay of a
// job's output) takes the mark off.
void markLineUnderWay(int descriptor, bool underWay);

// Ends the line of the log open at `descriptor` that this appender cut (a write a full disk cut
// short) at `end`, its size then, if the log still ends there: a line another appender has
// written since is not this appender's to end.
void endLineCutAt(int descriptor, off_t end);
