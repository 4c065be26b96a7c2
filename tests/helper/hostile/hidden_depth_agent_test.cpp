// A server launch agent whose XML hides closing tags inside a quoted attribute value, so that a
// search for the first ">" counts no depth at all while the parser nests 49,000 levels: every
// command that reads the agent file answers one line (none ends with the stack overflowed), and
// Repair writes the file again.

#include <gtest/gtest.h>

#include "frame/property_list.h"
#include "helper/hostile/bounded_reply.h"
#include "helper/lifecycle/managed_runtime_fixture.h"
#include "records/launch_agent_property_list.h"
#include "support/binary_property_list.h"

namespace lifecycle {
namespace {

std::string hiddenDepthAgent() {
    constexpr int levels = 49'000;
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Label</key>"
                       "<string>com.kiv.ziradez-ezoduv</string><key>ProgramArguments</key>";
    for (int level = 0; level < levels; ++level) text += "<array a=\"></array>\">";
    for (int level = 0; level < levels; ++level) text += "</array>";
    return text + "</dict></plist>\n";
}

// Each command answers one line, and none writes the file but Repair, which writes it again whether
// the server runs or was stopped.
TEST_F(ManagedRuntimeTest, AnAgentFileHidingItsDepthInQuotedValuesIsRefusedAndRepairWritesItAgain) {
    const RuntimeManifest manifest = activate(makeGeneration("6.30.0"));
    runServer(manifest);
    const auto answersWithTheFileLeftAlone = [&](const std::vector<Arguments>& commands) {
        for (const Arguments& command : commands) {
            SCOPED_TRACE(command.front());
            boundedReply(runArguments(command).program);
            EXPECT_FALSE(launchAgentPropertyList(helper())) << "the agent file was written";
        }
    };
    const auto repairsTheFile = [&](const std::string& message) {
        const HelperRun repaired = run("repair");
        settleRecoveryAgent();
        EXPECT_TRUE(repaired.ok()) << repaired.program.standardOutput << repaired.program.standardError;
        EXPECT_EQ(repaired.message(), message);
        const auto agent = launchAgentPropertyList(helper());
        ASSERT_TRUE(agent) << "Repair left the agent file as it was";
        EXPECT_EQ(agent->at("Label"), PropertyListValue{std::string(KivControlHelper::label)});
    };

    writeFile(helper().paths().plistURL(), hiddenDepthAgent());
    answersWithTheFileLeftAlone({{"status"}, {"doctor"}, {"report"}, {"token"}, {"meetings"}, {"tasks"},
                                 {"reconcile-automatic"}, {"install"}, {"start"}});
    const HelperRun doctor = run("doctor");
    for (const json& check : doctor.reply.at("details").at("checks")) {
        if (check.at("name") != "Runtime ownership") continue;
        EXPECT_EQ(check.at("state"), "error");
        EXPECT_NE(check.at("detail").get<std::string>().find("cannot be read as a property list"), std::string::npos)
            << check.at("detail");
    }
    repairsTheFile("Managed runtime repaired and verified");

    writeFile(helper().paths().plistURL(), hiddenDepthAgent());
    answersWithTheFileLeftAlone({{"stop"}});
    EXPECT_FALSE(listening()) << "Stop did not stop the server";
    repairsTheFile("Recovery controller repaired; Kiv remains stopped by user choice");
}

// A binary agent file whose shared containers hide behind an array count written in 16 bytes is
// refused like any file that does not read, and reads the same to status as to the verbs that act
// on it: the server that launchd runs from the active generation is ours with its agent file lost
// ("managedDegraded", running), which the minute's check answers over, Restart restarts, the Doctor
// names, and Repair writes again.
TEST_F(ManagedRuntimeTest, AnUnreadableAgentFileReadsToStatusAsTheVerbsActOnIt) {
    const RuntimeManifest manifest = activate(makeGeneration("6.30.0"));
    runServer(manifest);
    writeFile(helper().paths().plistURL(), sharedChildrenPropertyList(15, 8, 4));

    const HelperRun status = run("status");
    boundedReply(status.program);
    const json details = status.reply.value("details", json::object());
    EXPECT_EQ(details.value("runtimeState", ""), "managedDegraded");
    EXPECT_EQ(details.value("launchAgentKind", ""), "kivControl");
    EXPECT_EQ(details.value("running", false), true);
    const HelperRun doctor = run("doctor");
    for (const json& check : doctor.reply.at("details").at("checks")) {
        if (check.at("name") != "Runtime ownership") continue;
        EXPECT_NE(check.at("detail").get<std::string>().find("managedDegraded"), std::string::npos) << check.at("detail");
        EXPECT_NE(check.at("detail").get<std::string>().find("cannot be read as a property list"), std::string::npos)
            << check.at("detail");
    }
    boundedReply(run("reconcile-automatic").program);
    const HelperRun restarted = run("restart");
    EXPECT_TRUE(restarted.ok()) << restarted.program.standardOutput;
    EXPECT_FALSE(launchAgentPropertyList(helper())) << "Restart wrote the agent file";
    const HelperRun repaired = run("repair");
    settleRecoveryAgent();
    EXPECT_TRUE(repaired.ok()) << repaired.program.standardOutput;
    EXPECT_TRUE(launchAgentPropertyList(helper())) << "Repair left the agent file as it was";
}

}  // namespace
}  // namespace lifecycle
