// Opens a job's log file (log_file.h).

#include "logs/log_file.h"

OpenedLog openLogFile(const std::string& path) {
    if (path.empty()) return {};
    return openLogForAppending(path, 0644);
}
