// The manual meeting sync: where the script and its launcher must be, the child's environment, how
// the script's output becomes the reply, and "meeting-sync-now" against the fake server with the
// kiv_python stand-in printing lines and exiting as told.

#include <set>

#include "meeting_server_fixture.h"
#include "frame/helper_error.h"
#include "settings/meeting_sync_environment.h"
#include "meetings/sync/meeting_sync_now.h"
#include "frame/property_list.h"
#include "support/helper_error_text.h"
#include "support/stand_ins.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The exact sentences are kept here because the table of values and the command tests compare
// against the same wording.
const std::string kSyncScriptsNotSet = "KIV_SCRIPTS_DIR is not set on the server. Meeting sync cannot run.";
const std::string kSyncLauncherMissing = "kiv_python is missing in KIV_SCRIPTS_DIR. Meeting sync cannot run.";
const std::string kSyncScriptMissing = "sync_meetings.py is missing in KIV_SCRIPTS_DIR. Meeting sync cannot run.";

TEST(MeetingSyncValues, ToolingNeedsARunnableLauncherThenTheScriptInTheScriptsFolder) {
    const struct {
        // No value stands for a variable that is not set at all. A blank text is a separate case
        // with the same outcome.
        std::optional<std::string> folder;
        // The two sets stand in for the disk, so a path can be made executable without existing,
        // or the reverse.
        std::set<std::string> files;
        std::set<std::string> executables;
        // Either the launcher and the script joined by a space, or the text of the error thrown.
        std::string outcome;
    } cases[] = {
        {std::nullopt, {}, {}, kSyncScriptsNotSet},
        {" \n\t", {}, {}, kSyncScriptsNotSet},
        {"scripts",
         {"scripts/kiv_python", "scripts/sync_meetings.py"},
         {"scripts/kiv_python"},
         "KIV_SCRIPTS_DIR is not an absolute folder on the server. Meeting sync cannot run."},
        {"/tmp/scripts", {}, {}, kSyncLauncherMissing},
        {"/tmp/scripts", {"/tmp/scripts/kiv_python"}, {}, kSyncLauncherMissing},
        {"/tmp/scripts", {"/tmp/scripts/sync_meetings.py"}, {"/tmp/scripts/kiv_python"}, kSyncLauncherMissing},
        {"/tmp/scripts", {"/tmp/scripts/kiv_python"}, {"/tmp/scripts/kiv_python"}, kSyncScriptMissing},
        {" /tmp/scripts\n",
         {"/tmp/scripts/kiv_python", "/tmp/scripts/sync_meetings.py"},
         {"/tmp/scripts/kiv_python"},
         "/tmp/scripts/kiv_python /tmp/scripts/sync_meetings.py"},
        {"/tmp/scripts/",
         {"/tmp/scripts/kiv_python", "/tmp/scripts/sync_meetings.py"},
         {"/tmp/scripts/kiv_python"},
         "/tmp/scripts/kiv_python /tmp/scripts/sync_meetings.py"},
    };
    // The checks run in order: folder set, folder absolute, launcher, script. A launcher that
    // exists but is not executable, or is executable but not among the files, counts as missing.
    // The script is reported only once the launcher has passed. Whitespace around the folder is
    // trimmed, and a trailing slash does not give a double slash in the paths.
    for (const auto& testCase : cases) {
        std::string outcome;
        try {
            const MeetingSyncTooling tooling = meetingSyncTooling(
                testCase.folder, [&](const std::string& path) { return testCase.files.contains(path); },
                [&](const std::string& path) { return testCase.executables.contains(path); });
            outcome = tooling.launcher + " " + tooling.script;
        } catch (const HelperError& error) {
            // A refusal arrives as an exception, so its text goes into the same variable and one
            // comparison serves both kinds of case.
            outcome = error.description();
        }
        EXPECT_EQ(outcome, testCase.outcome) << testCase.folder.value_or("(none)");
    }
    // The script's path is the only argument handed to the launcher.
    EXPECT_EQ(meetingSyncArguments("/x/sync_meetings.py"), Arguments{"/x/sync_meetings.py"});
    EXPECT_EQ(meetingSyncTimeout, 900);
}

// Three layers, the later ones winning. PATH exists only in the base and survives, KIV_DATA_DIR
// comes from the agent, and KIV_SCRIPTS_DIR is replaced last by the live folder with its
// whitespace trimmed.
TEST(MeetingSyncValues, TheChildEnvironmentIsTheHelpersUnderTheServersWithTheLiveScriptsFolderLast) {
    const Environment base{{"PATH", "/usr/bin"}, {"KIV_SCRIPTS_DIR", "stale"}, {"KIV_DATA_DIR", "/base/data"}};
    const Environment agent{{"KIV_SCRIPTS_DIR", "/from/plist"}, {"KIV_DATA_DIR", "/agent/data"}};
    EXPECT_EQ(
        meetingSyncChildEnvironment(base, agent, " /live/scripts\n"),
        (Environment{{"PATH", "/usr/bin"}, {"KIV_SCRIPTS_DIR", "/live/scripts"}, {"KIV_DATA_DIR", "/agent/data"}}));
    // A blank live folder must not erase the setting, so the agent's value stands. With no agent
    // value either, the next line falls back to the base.
    EXPECT_EQ(meetingSyncChildEnvironment(base, agent, " \t").at("KIV_SCRIPTS_DIR"), "/from/plist");
    EXPECT_EQ(meetingSyncChildEnvironment(base, {}, std::nullopt).at("KIV_SCRIPTS_DIR"), "stale");
}

TEST(MeetingSyncValues, TheReplyIsTheScriptsLastWordsAndAFailureItsLastEightLines) {
    // The last line that is not blank is chosen, but it is quoted as printed, with its own leading
    // and trailing spaces.
    EXPECT_EQ(meetingSyncFinishedMessage("Scanning\n  Synced 3 meetings \n \t\n\n"), "  Synced 3 meetings ");
    EXPECT_EQ(meetingSyncFinishedMessage(""), "Meeting sync finished");
    // Output made only of whitespace is treated like no output, so the reply is never an empty
    // message.
    EXPECT_EQ(meetingSyncFinishedMessage(" \n\t\n"), "Meeting sync finished");
    std::string twenty;
    for (int line = 1; line <= 20; ++line) twenty += "line " + std::to_string(line) + "\n\n";
    EXPECT_EQ(meetingSyncFailureMessage(twenty),
              "line 13\nline 14\nline 15\nline 16\nline 17\nline 18\nline 19\nline 20");
    EXPECT_EQ(meetingSyncFailureMessage("only\n"), "only");
    EXPECT_EQ(meetingSyncFailureMessage("\n\n"), "Meeting sync failed.");
}

TEST(MeetingSyncValues, AFloodOfOutputIsQuotedFromItsLastWholeCharactersOnly) {
    // One long line of "é", an odd number of bytes before the end: the quote starts on a character.
    std::string accents = "\xC3\xA9";
    while (accents.size() < 1024 * 1024) accents += accents;
    // These five bytes shift the cut. A tail of exactly 16384 bytes would hold them and 16379
    // bytes of two-byte characters, an odd number, and so would begin with the second half of an
    // "é".
    accents += "\nDone";
    const std::string finished = meetingSyncFinishedMessage(accents);
    EXPECT_EQ(finished, "Done");
    const std::string failed = meetingSyncFailureMessage(accents);
    // An upper bound and not an exact size, because dropping a split character leaves the quote a
    // little shorter than the limit.
    EXPECT_LE(failed.size(), 16u * 1024u);
    EXPECT_EQ(failed.substr(0, 2), "\xC3\xA9");
    EXPECT_TRUE(failed.ends_with("\xC3\xA9\nDone"));
}

class MeetingSyncCommand : public MeetingServerTest {
protected:
    void SetUp() override {
        MeetingServerTest::SetUp();
        linkStandIns(scripts, {"kiv_python"});
        writeFile(scripts / "sync_meetings.py", "# sync\n");
        environment["KIV_STANDIN_LOG"] = (home.path() / "tool-runs").string();
    }

    // The server's launch agent names `scriptsFolder` as its scripts folder.
    void configureScriptsFolder(const std::string& scriptsFolder) const {
        // The variable sits one level down, under EnvironmentVariables, and the file is named
        // after the helper's label, where the server's agent is looked up. Until a test calls
        // this, no scripts folder is configured.
        const PropertyListDictionary variables{{"KIV_SCRIPTS_DIR", PropertyListValue{scriptsFolder}}};
        const PropertyListDictionary agent{{"EnvironmentVariables", {variables}}};
        writeFile(home.path() / "Library" / "LaunchAgents" / (std::string(KivControlHelper::label) + ".plist"),
                  serializePropertyList({agent}, PropertyListFormat::xml).value());
    }

    ProgramRun sync(const std::string& output, int exit) {
        environment["KIV_STANDIN_KIV_PYTHON_OUTPUT"] = output;
        environment["KIV_STANDIN_KIV_PYTHON_EXIT"] = std::to_string(exit);
        return runHelper({"meeting-sync-now"}, environment);
    }

    static json replyOf(const ProgramRun& program) { return json::parse(program.standardOutput); }

    // Built from home and server, which belong to the base class and so already exist when these
    // members are initialized.
    fs::path scripts = home.path() / "workspace" / "scripts";
    Environment environment = server.helperEnvironment(home);
};

TEST_F(MeetingSyncCommand, RunsTheScriptThroughItsLauncherAndRepliesWithItsLastLine) {
    // The newline at the end must be trimmed. The log check below would otherwise show it inside
    // the script's path.
    configureScriptsFolder(scripts.string() + "\n");
    ProgramRun program = sync("Scanning\nSynced 2 meetings\n  ", 0);
    EXPECT_EQ(program.exitStatus, 0) << program.standardOutput;
    EXPECT_EQ(replyOf(program),
              (json{{"ok", true}, {"message", "Synced 2 meetings"}, {"details", {{"code", 0}, {"forced", false}}}}));
    // Progress goes to standard error, which keeps standard output a single JSON reply that
    // replyOf can parse.
    EXPECT_NE(program.standardError.find("Running meeting sync\u2026"), std::string::npos);
    // Comparing the whole log shows one run with one argument. It is read before the next sync
    // adds to it.
    EXPECT_EQ(readFile(home.path() / "tool-runs"), "kiv_python " + (scripts / "sync_meetings.py").string() + "\n");

    program = sync("", 0);
    EXPECT_EQ(replyOf(program)["message"], "Meeting sync finished");

    std::string twenty;
    for (int line = 1; line <= 20; ++line) twenty += "step " + std::to_string(line) + "\n";
    // The script's status 2 is not passed on: the helper exits with 1 and puts the last eight
    // lines into the message.
    program = sync(twenty, 2);
    EXPECT_EQ(program.exitStatus, 1);
    EXPECT_EQ(replyOf(program)["ok"], false);
    EXPECT_EQ(replyOf(program)["message"], "step 13\nstep 14\nstep 15\nstep 16\nstep 17\nstep 18\nstep 19\nstep 20");
}

TEST_F(MeetingSyncCommand, RefusesWhileTheServerReportsMeetingWorkOrWithoutItsScripts) {
    // No launch agent has been written yet, so the scripts folder is unknown.
    EXPECT_EQ(replyOf(sync("", 0))["message"], kSyncScriptsNotSet);
    configureScriptsFolder(scripts.string());
    fs::remove(scripts / "sync_meetings.py");
    EXPECT_EQ(replyOf(sync("", 0))["message"], kSyncScriptMissing);

    // The script removed above is still missing, yet the reply speaks of work in progress. The
    // server's state is therefore checked before the tooling.
    server.script(json::array({{{"path", "/api/health"}, {"json", {{"meeting_sync", {{"active", true}}}}}}}));
    EXPECT_EQ(replyOf(sync("", 0))["message"], "Meeting work is in progress. Wait until Meeting sync is idle.");
    // One pending finalization is enough to refuse, even though this answer has no meeting_sync
    // member.
    server.script(
        json::array({{{"path", "/api/health"},
                      {"json", {{"capabilities", {{"meetingLifecycle", {{"finalization", {{"pending", 1}}}}}}}}}}}));
    EXPECT_EQ(replyOf(sync("", 0))["message"], "Meeting work is in progress. Wait until Meeting sync is idle.");
    EXPECT_FALSE(fs::exists(home.path() / "tool-runs")) << "the script never ran";
}

}  // namespace
