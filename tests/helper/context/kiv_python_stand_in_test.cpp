// The needs-you modes of the scripts' launcher stand-in, which the needs-you tests drive: each
// mode prints what a real learning script may print in that case.

#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/stand_ins.h"
#include "support/temp_home.h"

namespace {

struct StandInModeCase {
    const char* mode;
    int exitStatus;
    std::string output;
};

}  // namespace

TEST(KivPythonStandIn, NeedsYouModesPrintWhatTheirNameSays) {
    TempHome home;
    const auto tools = linkStandIns(home.path() / "tools", {"kiv_python"});
    const std::string block = R"({"count":1,"items":[]})";
    const StandInModeCase cases[] = {
        {"object", 0, block + "\n"},
        {"warning", 0, "WARNING: learning store index is being rebuilt\n" + block + "\n"},
        {"trailing", 0, block + "\nneeds-you: done\n"},
        {"fail", 1, block + "\n"},
        {"no-count", 0, "{\"limit\":20,\"reward_enabled\":true,\"window_days\":7}\n"},
    };
    for (const auto& row : cases) {
        Environment environment = home.environment();
        environment["KIV_STANDIN_NEEDS_YOU"] = block;
        environment["KIV_STANDIN_NEEDS_YOU_MODE"] = row.mode;
        const ProgramRun run =
            runProgram((tools / "kiv_python").string(), {"/scripts/learning_events.py", "needs-you"}, environment);
        EXPECT_EQ(run.exitStatus, row.exitStatus) << row.mode;
        EXPECT_EQ(run.standardOutput, row.output) << row.mode;
    }
}
