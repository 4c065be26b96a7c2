// The settings commands hand their command and argument to the operation runner; the folder
// choices ask first and send the chosen folder, or nothing when the user cancels.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Fixture for the settings commands. Each test drives a command of the model through a scripted
// helper and compares the argument list the helper was handed; folder commands also go through the
// fixture's fake folder dialog, whose answer is set beforehand.
class ServerSettingsCommandsTest : public ControllerFixture {
protected:
    // These replies are in place before a command runs, so a test has to complete by hand just the
    // command itself and the status refresh after it.
    ServerSettingsCommandsTest() {
        answerFollowUpsAutomatically();
        // A new message era reloads the recent messages.
        helper.replyAutomatically(QStringLiteral("recent-messages"), ScriptedHelperRunner::success());
    }

    ServerSettingsCommands& settings() { return model().serverSettings(); }

    // The arguments of the one operation the action started, which is then let finish.
    QStringList runAndFinish(const std::function<void()>& action) {
        // The count before the action doubles as the index of the next request, so a call made by
        // the action can be found without knowing its command name.
        const qsizetype before = helper.callCount();
        action();
        // An empty list means the helper was not called at all, which is how the cancel test
        // recognises that nothing was sent. Going on would complete a request that does not exist.
        if (helper.callCount() == before) return {};
        const QStringList arguments = helper.request(before).arguments;
        helper.complete(before, ScriptedHelperRunner::success());
        // A follow-up of the command (a new era reloads the recent messages) runs before the status
        // refresh that ends the operation, so that refresh is answered once it is asked for.
        EXPECT_TRUE(processEventsUntil([&] { return latestCall(QStringLiteral("status")) > before; }))
            << arguments.join(' ').toStdString() << " never refreshed the status";
        // The wait above asks for a status call later than this command, so a refresh left over
        // from an earlier run in the same test cannot satisfy it.
        answer("status", statusReply({}));
        // Tests call this helper repeatedly on one model, so the operation must be over before the
        // next one starts. The checks are EXPECT because gtest's ASSERT macros need a function
        // returning void.
        EXPECT_TRUE(processEventsUntil([&] { return !model().core().busy(); }))
            << arguments.join(' ').toStdString() << " left the application busy";
        return arguments;
    }
};

TEST_F(ServerSettingsCommandsTest, eachSwitchSendsOnOrOff) {
    using Setter = void (ServerSettingsCommands::*)(bool);
    // Pairing a member pointer with its command lets one loop cover every switch; a new switch
    // needs just one more row.
    const std::pair<Setter, const char*> switches[] = {
        {&ServerSettingsCommands::setBackgroundJobsEnabled, "set-background-jobs"},
        {&ServerSettingsCommands::setMeetingPreviewEnabled, "set-meeting-preview"},
        {&ServerSettingsCommands::setThreadAttachEnabled, "set-thread-attach"},
        {&ServerSettingsCommands::setVideoUploadV2Enabled, "set-video-upload-v2"},
        {&ServerSettingsCommands::setClaudeSessionsEnabled, "set-claude-sessions"},
        {&ServerSettingsCommands::setIdleMetalHqEnabled, "set-idle-metal-hq"},
        {&ServerSettingsCommands::setAdaptiveAudioCleanupEnabled, "set-adaptive-audio-cleanup"},
    };
    // The init capture copies the setter because C++17 does not let a lambda capture a structured
    // binding directly.
    for (const auto& [setter, command] : switches) {
        EXPECT_EQ(runAndFinish([&, setter = setter] { (settings().*setter)(true); }), (QStringList{command, "on"}));
        EXPECT_EQ(runAndFinish([&, setter = setter] { (settings().*setter)(false); }), (QStringList{command, "off"}));
    }
}

TEST_F(ServerSettingsCommandsTest, theTierAndTheArgumentlessCommandsPassStraightThrough) {
    // The tier travels unchanged as the second argument.
    EXPECT_EQ(runAndFinish([&] { settings().setTranscriptionTier("max"); }),
              (QStringList{"set-transcription-tier", "max"}));
    // Comparing with a one-element list also proves that no stray argument follows the command.
    EXPECT_EQ(runAndFinish([&] { settings().clearStrandedVideoUploads(); }),
              QStringList{"clear-stranded-video-uploads"});
    EXPECT_EQ(runAndFinish([&] { settings().resetMessageEra(); }), QStringList{"reset-message-era"});
}

TEST_F(ServerSettingsCommandsTest, aFolderChoiceSendsTheChosenFolderAndACancelSendsNothing) {
    // One row per folder command: the chooser to call, the wording its dialog must show and the
    // command that carries the folder.
    struct Case {
        void (ServerSettingsCommands::*select)();
        const char* title;
        const char* prompt;
        const char* command;
    };
    const Case cases[] = {
        {&ServerSettingsCommands::selectWorkFolder, "Work Folder \u2014 Kiv agent workspace", "Use as Work Folder",
         "set-workdir"},
        {&ServerSettingsCommands::selectOperationsFolder, "Meetings Library", "Use as Meetings Library",
         "set-operations-dir"},
        {&ServerSettingsCommands::selectContextFolder, "Kiv Data \u2014 Memory and Threads",
         "Use for Memory and Threads", "set-context-dir"},
    };
    for (const Case& c : cases) {
        // No answer stands for a cancelled dialog.
        desktop.folderDialog.answer = std::nullopt;
        EXPECT_TRUE(runAndFinish([&] { (settings().*c.select)(); }).isEmpty()) << c.command;
        // Guards the calls to last() below. The list keeps growing over the rows, so it is the
        // title and prompt that show this row's own dialog was opened.
        ASSERT_FALSE(desktop.folderDialog.shown.isEmpty());
        EXPECT_EQ(desktop.folderDialog.shown.last().title, c.title);
        EXPECT_EQ(desktop.folderDialog.shown.last().prompt, c.prompt);

        // The space in the path checks that the folder stays one argument and is not split.
        desktop.folderDialog.answer = "/srv/Kiv Work";
        EXPECT_EQ(runAndFinish([&] { (settings().*c.select)(); }), (QStringList{c.command, "/srv/Kiv Work"}));
    }
    // Each row opens its dialog twice, first cancelled and then answered, so indexes 0 and 1
    // belong to the work folder and 2 is the first Meetings Library dialog.
    EXPECT_TRUE(desktop.folderDialog.shown.at(2).message.startsWith(
        "Choose the folder you already use for meetings. Most people should choose the folder that directly "
        "contains month folders such as 2026-08. If you organize meetings into several named folders"));
}

TEST_F(ServerSettingsCommandsTest, eachFolderChooserOpensAtTheFolderTheServerUsesForIt) {
    ServerStatus status;
    status.workDirectory = "/home/ada/Kiv Work";
    status.operationsDirectory = "/home/ada/Meetings";
    // Every dialog is cancelled, so no command runs and no status refresh follows that could
    // replace the folders set below.
    desktop.folderDialog.answer = std::nullopt;
    struct Case {
        const char* name;
        std::function<void(ServerStatus&)> kivData;  // the Kiv Data folders the server reports
        const char* expected;                        // empty: none, the browser opens the home folder
    };
    // The rows fix the order of preference for Kiv Data: with both a scripts and a notes folder
    // reported, the scripts folder wins, and the resolved root serves when it is the only one
    // reported.
    const Case cases[] = {
        {"no Kiv Data chosen yet", [](ServerStatus&) {}, ""},
        {"the notes folder in use", [](ServerStatus& s) { s.contextFilesDirectory = "/home/ada/Notes"; },
         "/home/ada/Notes"},
        {"the bridge in use beside a notes folder",
         [](ServerStatus& s) {
             s.contextScriptsDirectory = "/home/ada/Kiv/operations/scripts";
             s.contextFilesDirectory = "/home/ada/Notes";
         },
         "/home/ada/Kiv/operations/scripts"},
        {"only the resolved root", [](ServerStatus& s) { s.contextResolvedRoot = "/home/ada/Kiv/operations"; },
         "/home/ada/Kiv/operations"},
    };
    for (const Case& c : cases) {
        // A fresh copy per row keeps the folders of one case out of the next.
        ServerStatus reported = status;
        c.kivData(reported);
        model().core().status.set(reported);
        // The pairs must share one type for the braced list to be deduced, which is why each
        // expected folder is spelled as a QString.
        for (const auto& [select, expected] :
             {std::pair{&ServerSettingsCommands::selectWorkFolder, QString("/home/ada/Kiv Work")},
              std::pair{&ServerSettingsCommands::selectOperationsFolder, QString("/home/ada/Meetings")},
              std::pair{&ServerSettingsCommands::selectContextFolder, QString(c.expected)}}) {
            // The returned arguments are empty after a cancel and are ignored; the call is made
            // for the dialog it records.
            runAndFinish([&, select = select] { (settings().*select)(); });
            ASSERT_FALSE(desktop.folderDialog.shown.isEmpty());
            EXPECT_EQ(desktop.folderDialog.shown.last().startFolder, expected)
                << c.name << ": " << desktop.folderDialog.shown.last().title.toStdString();
        }
    }
}

// A folder name beginning with dashes would read as an option if it were passed on as typed.
TEST_F(ServerSettingsCommandsTest, aChosenFolderIsNeverMistakenForAnOption) {
    desktop.folderDialog.answer = "--tier=max";
    const QStringList arguments = runAndFinish([&] { settings().selectContextFolder(); });
    ASSERT_EQ(arguments.size(), 2);
    // The relative answer arrives as an absolute path, so the argument starts with a slash instead
    // of a dash. The part in between is left open, while the name itself must survive intact.
    EXPECT_TRUE(arguments.at(1).startsWith('/'));
    EXPECT_TRUE(arguments.at(1).endsWith("/--tier=max"));
}

}  // namespace
