// The real kiv-launchd's disabled flags, submitted one-shot jobs, job list and refusals of bad
// command lines.

#include <gmock/gmock.h>
#include <unistd.h>

#include "launchd_fixture.h"

using ::testing::HasSubstr;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ServiceStateTest : public LaunchdTest {};

// Follows one label through disable, a refused bootstrap, enable and an accepted bootstrap. The
// plist is written once and used for both bootstraps, so only the flag can account for the
// different results.
TEST_F(ServiceStateTest, DisabledFlagsShowInPrintDisabledAndBlockBootstrap) {
    const std::string label = "com.kiv.ziradez-ezoduv";
    const std::string plist = writeJobPlist(label, "exec sleep 30", "<key>RunAtLoad</key><true/>");
    EXPECT_EQ(launchd({"print-disabled", domain()}).standardOutput, "disabled services = {\n}\n");

    ASSERT_EQ(launchd({"disable", target(label)}).exitStatus, 0);
    // No plist is written for this label: a flag can be set for a job that was never defined, and
    // it is listed like the other.
    ASSERT_EQ(launchd({"disable", target("com.other")}).exitStatus, 0);
    const LaunchdRun disabled = launchd({"print-disabled", domain()});
    EXPECT_EQ(disabled.exitStatus, 0);
    EXPECT_EQ(disabled.standardOutput,
              "disabled services = {\n\t\"com.kiv.ziradez-ezoduv\" => true\n\t\"com.other\" => true\n}\n");
    EXPECT_TRUE(disabledLine(disabled.standardOutput, label));
    const LaunchdRun refused = launchd({"bootstrap", domain(), plist});
    EXPECT_EQ(refused.exitStatus, 119);
    EXPECT_THAT(refused.standardError, ::testing::StartsWith("Bootstrap failed: 119: Service is disabled\n"));

    // Enabling keeps the label in the list and turns its value to false, so disabledLine has to
    // look at the value and not just find the label.
    ASSERT_EQ(launchd({"enable", target(label)}).exitStatus, 0);
    const std::string enabled = launchd({"print-disabled", domain()}).standardOutput;
    EXPECT_THAT(enabled, HasSubstr("\t\"com.kiv.ziradez-ezoduv\" => false\n"));
    EXPECT_FALSE(disabledLine(enabled, label));
    EXPECT_EQ(launchd({"bootstrap", domain(), plist}).exitStatus, 0);
}

// A submitted job has no plist: its label and command come from the command line, and the label
// stays taken until remove.
TEST_F(ServiceStateTest, SubmitRunsAJobOnceUntilRemoveStopsIt) {
    const std::string label = "com.kiv.control.clipboard-expiry.3f2a6c1e-0000-4000-8000-000000000001";
    // With `sh -c`, the words after the script become $0 and $1, so the file reads "first second"
    // only if each argument after -- reaches the program separately and in order.
    const LaunchdRun submit =
        launchd({"submit", "-l", label, "--", "/bin/sh", "-c", "echo \"$0 $1\" > \"$HOME/ran.txt\"; exec sleep 30", "first",
                 "second"});
    ASSERT_EQ(submit.exitStatus, 0) << submit.standardError;
    // The shell creates the file before echo fills it, so the wait is for the contents, not for
    // the file to exist.
    EXPECT_TRUE(eventually([&] { return readText(home() / "ran.txt") == "first second\n"; }));
    const pid_t pid = waitForPid(label);
    // The status column reads 0 while the job is still in its first run and has no exit to report.
    EXPECT_THAT(launchd({"list"}).standardOutput, HasSubstr(std::to_string(pid) + "\t0\t" + label + "\n"));

    EXPECT_EQ(launchd({"submit", "-l", label, "--", "/bin/true"}).exitStatus, 5) << "the label is taken";
    const LaunchdRun remove = launchd({"remove", label});
    EXPECT_EQ(remove.exitStatus, 0) << remove.standardError;
    // exec makes the sleep take over the shell's pid, so this pid is the whole job. The one-second
    // limit is far below the sleep's 30, so the job cannot pass by ending on its own.
    EXPECT_TRUE(eventually([&] { return !processAlive(pid); }, std::chrono::seconds(1)));
    EXPECT_EQ(launchd({"list"}).standardOutput, "PID\tStatus\tLabel\n");
    // The label is free again, so a second remove finds no such service and gives 113 where the
    // first gave 0.
    EXPECT_EQ(launchd({"remove", label}).exitStatus, 113);
}

TEST_F(ServiceStateTest, ListShowsPidLastExitStatusAndLabel) {
    ASSERT_EQ(launchd({"bootstrap", domain(), writeJobPlist("com.example.a", "exec sleep 30", "<key>RunAtLoad</key><true/>")})
                  .exitStatus,
              0);
    ASSERT_EQ(
        launchd({"bootstrap", domain(), writeJobPlist("com.example.b", "exit 3", "<key>RunAtLoad</key><true/>")}).exitStatus,
        0);
    const pid_t running = waitForPid("com.example.a");
    // Without KeepAlive the job stays ended after its exit 3. Listing before that exit is recorded
    // could still show a pid or a status of 0, and the exact comparison below would fail.
    ASSERT_TRUE(eventually([&] { return print("com.example.b").find("last exit code = 3") != std::string::npos; }));

    const LaunchdRun list = launchd({"list"});
    EXPECT_EQ(list.exitStatus, 0);
    EXPECT_EQ(list.standardOutput,
              "PID\tStatus\tLabel\n" + std::to_string(running) + "\t0\tcom.example.a\n-\t3\tcom.example.b\n");
}

TEST_F(ServiceStateTest, PrintOfTheDomainShowsLoadedJobsAndDisabledFlagsInOneReport) {
    ASSERT_EQ(launchd({"bootstrap", domain(), writeJobPlist("com.example.a", "exec sleep 30", "<key>RunAtLoad</key><true/>")})
                  .exitStatus,
              0);
    ASSERT_EQ(launchd({"disable", target("com.example.off")}).exitStatus, 0);
    // The expected report contains the pid, so the job must be running before the domain is
    // printed.
    const pid_t running = waitForPid("com.example.a");

    // This local hides the fixture's print() for the rest of the test.
    const LaunchdRun print = launchd({"print", domain()});

    EXPECT_EQ(print.exitStatus, 0) << print.standardError;
    EXPECT_EQ(print.standardOutput, domain() + " = {\n\ttype = gui\n\thandle = " + std::to_string(::getuid()) +
                                        "\n\n\tservices = {\n\t\t" + std::to_string(running) +
                                        "\t0\tcom.example.a\n\t}\n\n\tdisabled services = {\n"
                                        "\t\t\"com.example.off\" => true\n\t}\n}\n");
    // The same helper must read the domain report, where flags are indented one level deeper, and
    // must not take a row under services for a disabled label.
    EXPECT_TRUE(disabledLine(print.standardOutput, "com.example.off"));
    EXPECT_FALSE(disabledLine(print.standardOutput, "com.example.a"));
}

struct BadCommandLine {
    const char* name;
    std::vector<std::string> arguments;  // "<uid>" and "<other>" stand for this user's id and another
    int exitStatus;
    // Text that must occur somewhere in standard error; it need not be the whole message.
    const char* message;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const BadCommandLine& value, std::ostream* out) { *out << value.name; }

class BadCommandLineTest : public LaunchdTest, public ::testing::WithParamInterface<BadCommandLine> {};

TEST_P(BadCommandLineTest, IsRefusedWithoutTouchingState) {
    std::vector<std::string> arguments;
    // Each argument is copied because the parameter is const. For user 1000, "gui/<uid>/../x"
    // becomes "gui/1000/../x" and "gui/<other>" becomes "gui/1001"; only the first occurrence of
    // each placeholder is replaced.
    for (std::string argument : GetParam().arguments) {
        for (const auto& [placeholder, value] :
             {std::pair{std::string("<uid>"), ::getuid()}, std::pair{std::string("<other>"), ::getuid() + 1}}) {
            if (const auto at = argument.find(placeholder); at != std::string::npos) {
                argument.replace(at, placeholder.size(), std::to_string(value));
            }
        }
        arguments.push_back(argument);
    }
    const LaunchdRun run = launchd(arguments);
    EXPECT_EQ(run.exitStatus, GetParam().exitStatus);
    EXPECT_THAT(run.standardError, HasSubstr(GetParam().message));
    EXPECT_EQ(run.standardOutput, "");
}

// Status 64 marks a command line that cannot be understood, while 1 marks a well-formed domain
// that belongs to another user. The last argument turns each case's name into part of the test's
// name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BadCommandLineTest,
    ::testing::Values(
        BadCommandLine{"NoVerb", {}, 64, "Usage: kiv-launchd"},
        BadCommandLine{"UnknownVerb", {"load", "x.plist"}, 64, "Unrecognized subcommand: load"},
        BadCommandLine{"UserDomain", {"print", "user/<uid>/com.example"}, 64, "Unrecognized target specifier"},
        BadCommandLine{"NonNumericUser", {"print", "gui/me/com.example"}, 64, "Unrecognized target specifier"},
        BadCommandLine{"LabelEscapingTheStateFolder", {"print", "gui/<uid>/../x"}, 64, "Unrecognized target specifier"},
        BadCommandLine{"AnotherUsersDomain", {"print-disabled", "gui/<other>"}, 1, "1: Operation not permitted"},
        BadCommandLine{"PrintOfAnotherUsersDomain", {"print", "gui/<other>"}, 1, "1: Operation not permitted"},
        BadCommandLine{"BootstrapWithoutPath", {"bootstrap", "gui/<uid>"}, 64, "bootstrap needs"},
        BadCommandLine{"UnknownKickstartOption", {"kickstart", "-z", "gui/<uid>/com.example"}, 64, "option: -z"},
        BadCommandLine{"SubmitWithoutProgram", {"submit", "-l", "com.example", "--"}, 64, "submit needs --"},
        BadCommandLine{"SubmitWithoutLabel", {"submit", "--", "/bin/true"}, 64, "submit needs -l"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
