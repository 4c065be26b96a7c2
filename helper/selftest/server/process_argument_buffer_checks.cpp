// A process's argument buffer as the kernel lays it out: after the count, the executable path and
// its padding, exactly as many arguments as the count says are read, never the environment.

#include <cstddef>
#include <string>
#include <vector>

#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "sessions/discovery/scheduled_job_origin.h"

void processArgumentBufferChecks(SelfTestRun& run) {
    {
        const std::string message =
            "KERN_PROCARGS2 yields argc arguments after the executable path and padding, never the environment";
        std::string buffer("\x03\x00\x00\x00", 4);
        const auto appendNulTerminated = [&buffer](const std::string& text, std::size_t padding = 1) {
            buffer += text;
            buffer.append(padding, '\0');
        };
        appendNulTerminated("/usr/bin/python3", 3);
        appendNulTerminated("python3");
        appendNulTerminated("/x/sync_meetings.py");
        appendNulTerminated("--quiet");
        appendNulTerminated("HOME=/private");
        run.expect(
            [&] {
                return parseProcArgs2(buffer) ==
                       std::vector<std::string>{"python3", "/x/sync_meetings.py", "--quiet"};
            },
            message);
    }
}
