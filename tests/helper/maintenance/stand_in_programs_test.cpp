// The stand-in tools the status, doctor and proof tests put on the helper's PATH: found by the
// helper's own lookup, answering what the reports parse, and tuned through the environment.

#include <gtest/gtest.h>

#include "maintenance_fixture.h"
#include "process/child_process.h"
#include "process/tool_lookup.h"

namespace {

class StandInPrograms : public MaintenanceServerTest {
protected:
    CommandResult run(const std::string& program, const Arguments& arguments) {
        auto path = findExecutable(helper(), program);
        // A failed lookup is recorded without ending the call, because a gtest ASSERT cannot be
        // used in a function that returns a value. The run then goes on with the bare program
        // name.
        EXPECT_TRUE(path) << program;
        ExecuteOptions options;
        options.timeout = 10;
        return runProgram(helper(), path.value_or(program), arguments, options);
    }
};

TEST_F(StandInPrograms, AnswerTheQueriesTheReportsMake) {
    installTools({"node", "npm", "claude", "codex", "agent", "whisper-cli", "ffmpeg", "kiv_python"});
    struct Query {
        const char* program;
        Arguments arguments;
        const char* answerHolds;
    };
    for (const auto& query : {Query{"node", {"--version"}, "v22.11.0"}, Query{"npm", {"--version"}, "10.9.0"},
                              Query{"claude", {"--version"}, "2.0.14 (Claude Code)"},
                              Query{"claude", {"auth", "status", "--json"}, "\"loggedIn\":true"},
                              Query{"codex", {"--version"}, "codex-cli 0.46.0"},
                              Query{"codex", {"login", "status"}, "Logged in"},
                              Query{"agent", {"about"}, "User Email          developer@example.com"},
                              Query{"whisper-cli", {"--help"}, "usage: whisper-cli"},
                              Query{"ffmpeg", {"-version"}, "ffmpeg version"},
                              Query{"kiv_python", {"/scripts/learning_events.py", "needs-you"}, "\"count\":2"}}) {
        auto result = run(query.program, query.arguments);
        EXPECT_EQ(result.code, 0) << query.program;
        // Looks for a fragment, so the rest of the output is free to differ.
        EXPECT_NE(result.output.find(query.answerHolds), std::string::npos) << query.program << ": " << result.output;
    }
    // The script lies in another folder than in the table (/s, not /scripts) and must still be
    // answered. The table checks only the text of the count, 2; here the list itself must hold as
    // many items.
    auto block = nlohmann::json::parse(run("kiv_python", {"/s/learning_events.py", "needs-you"}).output);
    EXPECT_EQ(block.at("items").size(), 2u);
}

TEST_F(StandInPrograms, TakeTheirAnswerExitAndLogFromTheEnvironment) {
    installTools({"claude", "agent"});
    const auto log = home.path() / "stand-ins.log";
    environment_["KIV_STANDIN_LOG"] = log.string();
    environment_["KIV_STANDIN_CLAUDE_AUTH"] = R"({"loggedIn":false})";
    environment_["KIV_STANDIN_AGENT_OUTPUT"] = "";
    environment_["KIV_STANDIN_AGENT_EXIT"] = "3";

    EXPECT_EQ(run("claude", {"auth", "status", "--json"}).output, R"({"loggedIn":false})");
    auto about = run("agent", {"about"});
    EXPECT_EQ(about.code, 3);
    EXPECT_EQ(about.output, "");
    // The whole log is compared: one line per run, the program's name and then its arguments, in
    // the order of the two runs above. A further run before this point would break the match.
    EXPECT_EQ(readFile(log), "claude auth status --json\nagent about\n");
}

}  // namespace
