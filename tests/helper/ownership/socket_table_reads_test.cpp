// How often one run of the helper reads the kernel's socket tables, counted from outside by strace:
// the status reads them once for who owns the server's ports (its listeners and whether another
// user's socket holds one) and once more for whether anything at all may answer on the port; the
// Doctor, whose ownership row shows that status, reads them no more often.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ownership_test_support.h"
#include "support/build_tree.h"
#include "support/run_program.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStrace = "/usr/bin/strace";

// The reads of the socket tables that a run of the helper with `arguments` made: per read, one
// sock_diag dump or one /proc/net table for each address family. Nothing when strace cannot trace
// here (a sandbox that refuses ptrace).
std::optional<int> socketTableReads(const TempHome& home, const std::string& command) {
    const fs::path trace = home.path() / (command + ".trace");
    Environment environment = home.environment();
    // A port nothing listens on, so that the status asks whether anything at all may answer there.
    environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(freeLoopbackPort());
    const ProgramRun run = runProgram(kStrace,
                                      {"-f", "-qq", "-o", trace.string(), "-e", "trace=socket,openat",
                                       kiv_build::helperBinary, command},
                                      environment);
    if (run.exitStatus != 0 && !fs::exists(trace)) return std::nullopt;
    std::ifstream lines(trace);
    int dumpsAndTables = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("NETLINK_SOCK_DIAG") != std::string::npos || line.find("\"/proc/net/tcp") != std::string::npos) {
            ++dumpsAndTables;
        }
    }
    return dumpsAndTables / 2;
}

TEST(SocketTableReads, TheStatusReadsThemOncePerQuestionAndTheDoctorNoMore) {
    if (!fs::exists(kStrace)) GTEST_SKIP() << "strace is not installed here";
    const TempHome home;
    const std::optional<int> status = socketTableReads(home, "status");
    if (!status) GTEST_SKIP() << "strace cannot trace programs here";
    EXPECT_EQ(*status, 2);
    EXPECT_EQ(socketTableReads(home, "doctor"), status);
}

}  // namespace
