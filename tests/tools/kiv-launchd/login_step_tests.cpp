// The login step and its autostart entry: the step's exit status when an agent does not load, and
// how the entry is read and rewritten as a desktop session reads it.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include "helper/updates/synced_files.h"
#include "launchd_fixture.h"
#include "store/autostart_entry.h"
#include "support/binary_property_list.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string runsAtLoad = "<key>RunAtLoad</key><true/>";

class LoginStepTest : public LaunchdTest {
protected:
    std::filesystem::path entry() const { return autostartEntryPath(home()); }
    void writeEntry(const std::string& text) const {
        std::filesystem::create_directories(entry().parent_path());
        std::ofstream(entry(), std::ios::binary) << text;
    }
};

// An agent that does not load makes the step end as launchctl would, with that error's number,
// and the agents that can load still do: whether the list is no property list, or one whose shared
// objects would make too many values (their count written plainly or in 16 bytes). One whose log
// path takes no log (a FIFO) is no such agent: it loads, its output on the null device.
TEST_F(LoginStepTest, AnAgentThatDoesNotLoadEndsTheStepWithItsErrorAndTheOthersStillLoad) {
    const std::string fifo = (home() / "out.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string broken = writeFile("com.example.broken.plist", "not a property list");
    const std::string shared = writeFile("com.example.shared.plist", sharedChildrenPropertyList(15, 8));
    const std::string wideCount = writeFile("com.example.wide-count.plist", sharedChildrenPropertyList(15, 8, 4));
    const std::string fifoLog = writeJobPlist("com.example.fifo-log", "exec sleep 30",
                                              runsAtLoad + "<key>StandardOutPath</key><string>" + fifo + "</string>");
    writeJobPlist("com.example.good", "exec sleep 30", runsAtLoad);
    const LaunchdRun login = launchd({"login"});
    EXPECT_EQ(login.exitStatus, 5);
    for (const std::string& error :
         {"kiv-launchd login: skipped " + broken + ": " + broken + ": not a property list.",
          "kiv-launchd login: skipped " + shared + ": " + shared + ": the property list would make more than 50000 values",
          "kiv-launchd login: skipped " + wideCount + ": " + wideCount + ": the binary property list has a length or reference"}) {
        EXPECT_THAT(login.standardError, HasSubstr(error));
    }
    EXPECT_THAT(login.standardError, Not(HasSubstr(fifoLog)));
    for (const char* label : {"com.example.good", "com.example.fifo-log"}) EXPECT_TRUE(runningPid(label)) << label;
}

TEST_F(LoginStepTest, AStepThatCanLoadNothingEndsWithTheLoadsError) {
    writeJobPlist("com.example.first", "exec sleep 30", runsAtLoad);
    writeJobPlist("com.example.second", "exec sleep 30", runsAtLoad);
    // A boot id that cannot be read makes every load fail.
    std::filesystem::create_directories(home() / ".kiv-launchd");
    std::ofstream(home() / ".kiv-launchd" / "test-boot-id") << "";
    const LaunchdRun login = launchd({"login"});
    EXPECT_EQ(login.exitStatus, 5);
    EXPECT_THAT(login.standardError, HasSubstr("Could not load " + (agentsFolder() / "com.example.first.plist").string()));
    EXPECT_THAT(login.standardError, HasSubstr("Could not load " + (agentsFolder() / "com.example.second.plist").string()));
    EXPECT_EQ(launchd({"list"}).standardOutput, "PID\tStatus\tLabel\n");
}

struct EntryStateCase {
    const char* name;
    std::string text;
    AutostartEntryState state;
};

void PrintTo(const EntryStateCase& value, std::ostream* out) { *out << value.name; }

class AutostartEntryStates : public LoginStepTest, public ::testing::WithParamInterface<EntryStateCase> {};

// Only the "[Desktop Entry]" group counts, and of a key written twice the last, as a desktop
// session reads it.
TEST_P(AutostartEntryStates, AreReadAsTheDesktopSessionReadsThem) {
    writeEntry(GetParam().text);
    EXPECT_EQ(autostartEntryState(home()), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, AutostartEntryStates,
    ::testing::Values(
        EntryStateCase{"Plain", "[Desktop Entry]\nType=Application\nExec=kiv-launchd login\n", AutostartEntryState::on},
        EntryStateCase{"Hidden", "[Desktop Entry]\nExec=kiv-launchd login\nHidden=true\n", AutostartEntryState::turnedOff},
        EntryStateCase{"HiddenWithSpaces", "[Desktop Entry]\nExec=kiv-launchd login\n Hidden = true \n",
                       AutostartEntryState::turnedOff},
        EntryStateCase{"TurnedOffInTheSession", "[Desktop Entry]\nExec=kiv-launchd login\nX-GNOME-Autostart-enabled=false\n",
                       AutostartEntryState::turnedOff},
        EntryStateCase{"TurnedOffThenOnAgain",
                       "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\nExec=kiv-launchd login\n"
                       "X-GNOME-Autostart-enabled=true\n",
                       AutostartEntryState::on},
        EntryStateCase{"ShownThenHidden", "[Desktop Entry]\nHidden=false\nExec=kiv-launchd login\nHidden=true\n",
                       AutostartEntryState::turnedOff},
        EntryStateCase{"HiddenOnlyInAnotherGroup",
                       "[Desktop Entry]\nExec=kiv-launchd login\n[Desktop Action other]\nHidden=true\n",
                       AutostartEntryState::on},
        EntryStateCase{"ACommentSayingHidden", "[Desktop Entry]\n# Hidden=true\nExec=kiv-launchd login\n",
                       AutostartEntryState::on},
        EntryStateCase{"AProgramThatIsThere", "[Desktop Entry]\nExec=\"/bin/sh\" login\n", AutostartEntryState::on},
        EntryStateCase{"AMissingProgram", "[Desktop Entry]\nExec=\"/nonexistent/kiv-launchd\" login\n",
                       AutostartEntryState::programMissing},
        EntryStateCase{"AFolderForAProgram", "[Desktop Entry]\nExec=/tmp login\n", AutostartEntryState::programMissing},
        EntryStateCase{"AMissingProgramInTheLastExec", "[Desktop Entry]\nExec=/bin/sh\nExec=/nonexistent/kiv-launchd login\n",
                       AutostartEntryState::programMissing},
        EntryStateCase{"AMissingProgramInAnotherGroup",
                       "[Desktop Entry]\nExec=/bin/sh\n[Desktop Action other]\nExec=/nonexistent/kiv-launchd\n",
                       AutostartEntryState::on},
        EntryStateCase{"TurnedOffWithAMissingProgram", "[Desktop Entry]\nExec=/nonexistent/kiv-launchd login\nHidden=true\n",
                       AutostartEntryState::turnedOff}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginStepTest, AnEntryThatIsNoFileCannotBeJudged) {
    EXPECT_EQ(autostartEntryState(home()), AutostartEntryState::missing);
    std::filesystem::create_directories(entry());
    EXPECT_EQ(autostartEntryState(home()), AutostartEntryState::unreadable);
}

// A session takes the last of repeated keys, another the first: every Exec line of the group runs
// the kiv-launchd that bootstraps, and the Exec of another group stays the user's.
TEST_F(LoginStepTest, EveryExecLineOfTheEntryGroupNamesTheProgramThatBootstraps) {
    writeEntry("[Desktop Entry]\nType=Application\nExec=\"/opt/old/kiv-launchd\" login\nName=Mine\n"
               "Exec = /opt/older/kiv-launchd login\n[Desktop Action other]\nExec=elsewhere\n");
    EXPECT_EQ(installAutostartEntry(home(), "/opt/new/kiv-launchd"), std::nullopt);
    EXPECT_EQ(readText(entry()),
              "[Desktop Entry]\nType=Application\nExec=\"/opt/new/kiv-launchd\" login\nName=Mine\n"
              "Exec=\"/opt/new/kiv-launchd\" login\n[Desktop Action other]\nExec=elsewhere\n");
}

// The entry's temporary file is made anew: what already has its name (here a hard link to a file of
// the user's) is never written through, and no temporary file stays.
TEST_F(LoginStepTest, TheEntryIsNeverWrittenThroughAFileAlreadyAtItsTemporaryName) {
    writeEntry("[Desktop Entry]\nExec=\"/opt/old/kiv-launchd\" login\n");
    const std::filesystem::path precious = home() / "precious.txt";
    std::ofstream(precious) << "the user's own words\n";
    const std::filesystem::path temporary = entry().string() + ".tmp-" + std::to_string(::getpid());
    std::filesystem::create_hard_link(precious, temporary);

    EXPECT_EQ(installAutostartEntry(home(), "/opt/new/kiv-launchd"), std::nullopt);
    EXPECT_EQ(readText(precious), "the user's own words\n");
    EXPECT_EQ(readText(entry()), "[Desktop Entry]\nExec=\"/opt/new/kiv-launchd\" login\n");
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

// A power loss just after the entry is written must not leave an empty one, which would start
// nothing at the next login: the new entry and the folder that names it reach the disk, whether the
// entry is made or rewritten.
TEST_F(LoginStepTest, TheEntryIsSyncedWithItsFolderWhenMadeAndWhenRewritten) {
    for (const bool rewritten : {false, true}) {
        SCOPED_TRACE(rewritten ? "rewritten" : "made");
        if (rewritten) writeEntry("[Desktop Entry]\nExec=\"/opt/old/kiv-launchd\" login\n");
        const SyncedFiles synced;
        ASSERT_EQ(installAutostartEntry(home(), "/opt/new/kiv-launchd"), std::nullopt);
        const auto paths = synced.paths();
        EXPECT_TRUE(std::any_of(paths.begin(), paths.end(), [&](const std::filesystem::path& path) {
            return path.string().starts_with(entry().string() + ".tmp-");
        })) << "the entry's text was not synced before it was put in place";
        EXPECT_TRUE(paths.contains(std::filesystem::canonical(entry().parent_path())))
            << "the folder naming the entry was not synced";
        std::filesystem::remove(entry());
    }
}

// The doctor's question: what keeps the next login from loading the agent lists that wait for it.
TEST_F(LoginStepTest, TheLoginStepHasAProblemOnlyWhileAgentListsWaitForIt) {
    writeEntry("[Desktop Entry]\nExec=kiv-launchd login\nHidden=true\n");
    EXPECT_EQ(loginStepProblem(home()), std::nullopt) << "no agent list waits for it";
    writeJobPlist("com.example.waiting", "exec sleep 30");
    EXPECT_EQ(loginStepProblem(home()), AutostartEntryState::turnedOff);
    writeEntry("[Desktop Entry]\nExec=kiv-launchd login\n");
    EXPECT_EQ(loginStepProblem(home()), std::nullopt);
    std::filesystem::remove(entry());
    EXPECT_EQ(loginStepProblem(home()), AutostartEntryState::missing);
}

// The program an entry runs is read back as a desktop session reads its Exec line, whatever its
// path holds: the entry this program writes names the program again.
TEST_F(LoginStepTest, TheProgramOfAWrittenEntryIsReadBackAsItWasWritten) {
    for (const std::string program : {"/opt/kiv/kiv-launchd", "/opt/my kiv/kiv-launchd", "/opt/\"$HOME\"/`x`\\y/100%/kiv-launchd"}) {
        SCOPED_TRACE(program);
        std::filesystem::remove(entry());
        ASSERT_EQ(installAutostartEntry(home(), program), std::nullopt);
        EXPECT_EQ(autostartEntryProgram(home()), program);
    }
    std::filesystem::remove(entry());
    EXPECT_EQ(autostartEntryProgram(home()), std::nullopt);
}

}  // namespace
