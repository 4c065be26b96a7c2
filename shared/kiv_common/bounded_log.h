#pragma once
// Logs that something appends to for as long as the user keeps the program (the helper's log, a
// job's output): each is held near its bound by moving it aside, one earlier file kept, and every
// append starts on a line of its own, so a line cut short by a full disk never has the next one
// glued to it. Shared by the helper and kiv-launchd, which append to the same helper log.

#include <cstdint>
#include <filesystem>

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

// Ends the line the log open at `descriptor` (for reading and appending) ends in, if its last byte
// is none ("\n" appended), so that what is appended next starts on a line of its own; a log that
// cannot be read is left alone.
void endCutLine(int descriptor);
