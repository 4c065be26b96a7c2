#pragma once
// A job's output to a regular file goes through a pipe to a relay process, "kiv-launchd __log
// <path>", which appends it to the file in whole lines and moves the file aside between two lines
// once it holds more than its bound (kiv_common/bounded_log.h): a server that runs for months
// keeps writing to the same descriptor while its log stays bounded, and no line is split between
// the two files or lost. The relay is a process of its own, leading its own session and carrying
// no load's mark, so that a stop of the job does not signal it: it ends once every writer of the
// pipe has closed it, after writing what they wrote, and a lost supervisor leaves it serving the
// run the next supervisor takes over.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kiv_common/bounded_log.h"
#include "kiv_common/owned_descriptor.h"

// The relay's writer: whole lines appended to the log open at `log` for `path`. A line is held
// until its end arrives, for at most `maximumHeldBytes` (then what is held is written as it is);
// before a write that starts a line, a log of more than `bound` bytes, or a log that `path` no
// longer names (another appender moved it), is moved aside or replaced by the one at `path`; where
// no log can be opened at `path` (a folder stands there), the one held is emptied once full. A
// write that fails (a full disk) loses the rest of what it held, and the next write starts on a
// line of its own.
class LogLines {
public:
    static constexpr std::size_t maximumHeldBytes = 64 * 1024;

    LogLines(std::string path, OwnedDescriptor log, std::uint64_t bound = logRotationBytes);

    // Takes what the job wrote; writes every line it completes.
    void take(std::string_view bytes);
    // Writes the start of a line held so far (the job paused mid-line, or ended).
    void writeHeld();
    bool holdsPartLine() const { return !held_.empty(); }

private:
    void append(std::string_view text);
    void replaceFullLog();
    void setAtLineStart(bool atLineStart);

    std::string path_;
    OwnedDescriptor log_;
    std::uint64_t bound_;
    std::string held_;
    bool atLineStart_ = true;
    // The log's size where a write a full disk cut short left it.
    std::optional<off_t> cutAt_;
};

// The relay's body: copies `input` to `log` through LogLines until every writer has closed
// `input`, a line held for more than a second written as it is. Returns the exit status.
int relayLog(const std::string& path, int input, int log);

// The descriptor a job writes to for the log at `path` open at `log`: for a regular file, the
// write end of a pipe whose reader is a relay started here; for anything else (the null device,
// a terminal), or where no relay can be started, `log` itself.
OwnedDescriptor relayedLog(const std::string& path, OwnedDescriptor log);
