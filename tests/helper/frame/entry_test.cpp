// The helper binary end to end: the reply line on stdout, nothing else, and the exit status.

#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/temp_home.h"

namespace {

struct EntryCase {
    Arguments args;
    std::string stdoutText;
};

TEST(HelperEntry, FrameFailuresPrintOneReplyLineAndExitOne) {
    TempHome home;
    const EntryCase cases[] = {
        {{}, "{\"details\":{},\"message\":\"missing command\",\"ok\":false}\n"},
        {{"frobnicate"}, "{\"details\":{},\"message\":\"unknown command: frobnicate\",\"ok\":false}\n"},
        {{"Status"}, "{\"details\":{},\"message\":\"unknown command: Status\",\"ok\":false}\n"},
        {{"--current-version", "1.4", "status"},
         "{\"details\":{},\"message\":\"unknown command: --current-version\",\"ok\":false}\n"},
        {{"a/b"}, "{\"details\":{},\"message\":\"unknown command: a\\/b\",\"ok\":false}\n"},
        // Bytes that are not UTF-8 never reach the line raw: each bad sequence becomes U+FFFD.
        {{"x\xff\xc3y"}, "{\"details\":{},\"message\":\"unknown command: x\xEF\xBF\xBD\xEF\xBF\xBDy\",\"ok\":false}\n"},
    };
    for (const auto& item : cases) {
        ProgramRun run = runHelper(item.args, home.environment());
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.standardOutput, item.stdoutText);
        EXPECT_EQ(run.standardError, "");
    }
}

}  // namespace
