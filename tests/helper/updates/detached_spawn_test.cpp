// A program the update leaves running appends to the helper log as every logged run does: the
// log bounded (moved to "control.log.1" past its bound) and a cut last line ended first.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "frame/kiv_control_helper.h"
#include "support/bounded_log_cases.h"
#include "support/temp_home.h"
#include "updates/detached_spawn.h"

namespace {

std::string fileText(const std::filesystem::path& file) {
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

TEST(DetachedSpawn, AppendsToTheBoundedHelperLogOnALineOfItsOwn) {
    TempHome home;
    const KivControlHelper helper(home.environment());
    helper.ensureDirectories();
    const auto log = helper.paths().helperLog();
    for (const BoundedLogCase& row : boundedLogCases("out\n")) {
        layOutBoundedLog(row, log);
        const pid_t spawned = spawnDetached(helper, "/bin/echo", {"out"});
        int status = 0;
        ASSERT_EQ(::waitpid(spawned, &status, 0), spawned) << row.name;
        EXPECT_TRUE(fileText(log) == row.after) << row.name << ": " << fileText(log).size() << " bytes";
        EXPECT_TRUE(keepsWhatTheRowKeeps(row, log)) << row.name;
    }
}

}  // namespace
