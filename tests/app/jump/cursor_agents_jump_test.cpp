/*
 * Follows revealCursorAgentsWindow through its two branches. When Cursor is running, the window is
 * raised or opened through the menu and then the agent's tab is pressed; when it is not, the
 * program or its tool is launched and the window is polled for. The fake clock, application list
 * and element tree are shared state that a case can change midway to imitate Cursor starting up.
 * Journal, waits, log lines and notices together show which branch ran and where it ended.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "jump/cursor_agents_jump.h"
#include "jump_route_fixture.h"

namespace {

using namespace cursor_agents_jump;

constexpr ProcessID agentsPid = 950;
const QString agentsBundle = QStringLiteral("Cursor");
const QString agentsWant = QStringLiteral("Refactor the billing module");

// Cursor's program in a folder of its own, with or without its command-line tool beside it.
struct AgentsWorld : JumpRouteWorld {
    AgentsWorld() { program = folder.filePath(QStringLiteral("cursor")); }

    void installTool() {
        // The folders must exist first, since QFile does not create missing directories when it
        // opens a file for writing.
        QDir(folder.path()).mkpath(QStringLiteral("resources/app/bin"));
        QFile tool(toolPath());
        EXPECT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\n");
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString toolPath() const { return folder.filePath(QStringLiteral("resources/app/bin/cursor")); }

    HostApp cursor() const { return HostApp{agentsPid, agentsBundle, QStringLiteral("Cursor"), true}; }
    // Cursor running, in front when asked, with its element tree; the Agents window when `withAgents`.
    void runCursor(bool withAgents) {
        // Cursor is only listed as running here. A case that needs it in front sets apps.front
        // itself.
        apps.running.append(cursor());
        app = elements.addApplication(agentsPid);
        elements.addWindow(app, QStringLiteral("notes.md - Cursor"));
        if (withAgents) addAgentsWindow();
    }
    // Needs app to be set, so runCursor has to come first. The window arrives with a tab labelled
    // agentsWant, the one that a successful reveal presses.
    void addAgentsWindow() {
        agents = elements.addWindow(app, QStringLiteral("Cursor Agents"));
        FakeAccessibilityElements::adopt(agents, elements.element(QStringLiteral("tab"), QStringLiteral("AXButton"), agentsWant));
    }
    void reveal(const QString& agentTab, const std::optional<QString>& clashHint = std::nullopt,
                std::optional<QString> bundleId = agentsBundle) {
        revealCursorAgentsWindow(services(), program, bundleId, agentTab, clashHint);
    }
    QStringList launches() const {
        QStringList lines;
        for (const FakeDesktopOpener::Launch& launch : opener.launches)
            lines.append((QStringList{launch.program} + launch.arguments).join(QLatin1Char(' ')));
        return lines;
    }

    // Each world gets its own folder, removed when the world is destroyed, so a tool installed for
    // one case cannot turn up in another.
    QTemporaryDir folder{QStringLiteral("/tmp/kiv-cursor-XXXXXX")};
    QString program;
    FakeElementPtr app, agents;
};

class CursorAgentsJumpTest : public testing::Test, public AgentsWorld {};

// The tab is pressed 350 ms after the raise. The log line lists both window titles, joined by a
// bar.
TEST_F(CursorAgentsJumpTest, AnOpenAgentsWindowIsRaisedVerifiedAndItsTabPressed) {
    runCursor(true);
    apps.front = cursor();
    reveal(agentsWant);
    runOut();
    EXPECT_EQ(journal.entries, QStringList({"0 ensure trust", "0 raise window Cursor Agents", "350 press tab"}));
    EXPECT_EQ(apps.calls, QStringList({"activate 950", "unhide 950", "activate 950"}));
    EXPECT_EQ(log.lines, QStringList({"KivControl cursor-jump running-branch raised=1 fronted=1 want=" + agentsWant +
                                      " windows=notes.md - Cursor | Cursor Agents"}));
    EXPECT_EQ(waits(), QList<int>({350}));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(CursorAgentsJumpTest, AMissingWindowIsOpenedThroughTheMenuAndRaisedAgain) {
    runCursor(false);
    apps.front = cursor();
    FakeElementPtr menuBar = elements.element(QStringLiteral("menu bar"), QStringLiteral("AXMenuBar"));
    FakeElementPtr item = elements.element(QStringLiteral("cursor agents item"), QStringLiteral("AXMenuItem"),
                                           QStringLiteral("cursor agents"));
    menuBar->childList->append(item);
    app->menuBarElement = menuBar;
    // The window comes into being only when the menu item is pressed. The next raise, at 700 ms,
    // therefore finds it, and the tab press follows 350 ms later, at 1050.
    item->onPress = [this] { addAgentsWindow(); };
    reveal(agentsWant);
    runOut();
    EXPECT_EQ(journal.entries, QStringList({"0 ensure trust", "0 press cursor agents item",
                                            "700 raise window Cursor Agents", "1050 press tab"}));
    EXPECT_TRUE(log.lines.first().contains(QStringLiteral(" raised=1 fronted=1 ")));
}

// Cursor runs but has no Agents window, no menu to open one and does not come to the front. Eight
// waits of 120 ms make 960 ms of trying, with nine activations in all, before the notice is given.
TEST_F(CursorAgentsJumpTest, NeitherRaisedNorInFrontEndsAfterEightActivations) {
    runCursor(false);
    reveal(agentsWant);
    runOut();
    EXPECT_EQ(waits(), QList<int>(8, 120));
    EXPECT_EQ(apps.calls.count(QStringLiteral("activate 950")), 9);
    EXPECT_EQ(log.lines, QStringList({"KivControl cursor-jump running-branch raised=0 fronted=0 want=" + agentsWant +
                                      " windows=notes.md - Cursor"}));
    EXPECT_EQ(notices, QList<std::optional<QString>>({QStringLiteral("Could not bring the Agents window forward.")}));
}

// No Agents window exists, yet being in front lets the reveal go on to the tab step. The notice is
// therefore about the tab and not about bringing the window forward.
TEST_F(CursorAgentsJumpTest, CursorComingToTheFrontIsEnoughToGoOn) {
    runCursor(false);
    apps.front = cursor();
    reveal(QStringLiteral("Another agent entirely"));
    runOut();
    EXPECT_EQ(notices, QList<std::optional<QString>>({QStringLiteral("Opened Agents. Could not select that tab.")}));
}

// A clash hint is shown as it is, and no tab is pressed. Without one, a missing tab is reported
// for a name of 13 characters, while a name that trims to 7 ends silently.
TEST_F(CursorAgentsJumpTest, TheTabStepEndsInTheClashHintOrTheNoticeForALongName) {
    const struct {
        const char* name;
        QString agentTab;
        std::optional<QString> clashHint;
        QList<std::optional<QString>> notices;
    } rows[] = {
        {"a clash hint replaces the tab step", QString(), QStringLiteral("Opened Agents. Another agent shares this name; pick it by hand."),
         {QStringLiteral("Opened Agents. Another agent shares this name; pick it by hand.")}},
        {"a name of 13 characters that no tab shows", QStringLiteral("Write the doc"), std::nullopt,
         {QStringLiteral("Opened Agents. Could not select that tab.")}},
        {"a name of 7 characters once trimmed", QStringLiteral("  Add map \n"), std::nullopt, {}},
    };
    for (const auto& row : rows) {
        AgentsWorld world;
        world.runCursor(true);
        world.apps.front = world.cursor();
        world.reveal(row.agentTab, row.clashHint);
        world.runOut();
        EXPECT_EQ(world.notices, row.notices) << row.name;
        // The world does hold a tab, labelled agentsWant, but none of the rows asks for it, so a
        // press here would mean the wrong agent was chosen.
        EXPECT_FALSE(world.journal.entries.join(QLatin1Char('\n')).contains(QStringLiteral("press tab"))) << row.name;
    }
}

// Trust is asked for before the window is raised. Without it there is no raise, no log line and no
// notice, although the Agents window is open.
TEST_F(CursorAgentsJumpTest, WithoutTrustTheRunningBranchStopsQuietly) {
    runCursor(true);
    trusted = false;
    reveal(agentsWant);
    runOut();
    EXPECT_EQ(journal.entries, QStringList({"0 ensure trust"}));
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(CursorAgentsJumpTest, AColdStartRunsTheToolAndPressesTheTabWhenTheWindowRises) {
    installTool();
    reveal(agentsWant);
    // The tool is launched at once, before any time has passed on the clock.
    EXPECT_EQ(launches(), QStringList({toolPath() + " --glass --new-window"}));
    // The clock counts seconds while the journal shows milliseconds. Cursor appears at 600, after
    // the polls at 250 and 500, so the poll at 750 raises the window and the tab is pressed 350 ms
    // later, at 1100.
    clock.advance(0.6);
    runCursor(true);
    runOut();
    EXPECT_EQ(journal.entries, QStringList({"750 raise window Cursor Agents", "1100 press tab"}));
    EXPECT_EQ(waits(), QList<int>({250, 250, 250, 350}));
    EXPECT_TRUE(notices.isEmpty());
    // Unlike the running branch, a cold start does not ask for trust.
    EXPECT_FALSE(journal.entries.contains(QStringLiteral("0 ensure trust")));
}

// With no tool on disk, the launch is held back for ten attempts of 250 ms, which is 2.5 seconds.
// Then the program itself is started with the same arguments, and eight more attempts bring the
// total to 18 before the miss is reported.
TEST_F(CursorAgentsJumpTest, AColdStartWithoutTheToolStartsTheProgramAfterTenAttempts) {
    reveal(agentsWant);
    EXPECT_TRUE(opener.launches.isEmpty());
    clock.advance(2.5);
    EXPECT_EQ(launches(), QStringList({program + " --glass --new-window"}));
    runOut();
    EXPECT_EQ(waits(), QList<int>(18, 250));
    EXPECT_EQ(notices, QList<std::optional<QString>>({QStringLiteral("Agents miss (cold-start; AX on; no titles; spawned)")}));
}

TEST_F(CursorAgentsJumpTest, ACursorThatStartsWithoutItsWindowGetsTheMissNoticeWithItsTitles) {
    reveal(agentsWant);
    // Cursor turns up after one second, within the ten attempts, so the program is not launched.
    // With no Agents window among its windows, the polling ends after those ten and does not go on
    // to 18.
    clock.advance(1.0);
    apps.running.append(cursor());
    app = elements.addApplication(agentsPid);
    // The eight titles cover each trimming rule of the notice: the empty one is skipped, the long
    // one is cut to its first 40 characters, and "seven" is dropped because six are already
    // listed.
    for (const char* title : {"one", "", "two", "three", "a title far longer than forty characters in all", "five",
                              "six", "seven"})
        elements.addWindow(app, QString::fromUtf8(title));
    runOut();
    EXPECT_TRUE(opener.launches.isEmpty());
    EXPECT_EQ(waits(), QList<int>(10, 250));
    EXPECT_EQ(notices, QList<std::optional<QString>>({QStringLiteral(
                           "Agents miss (cold-start; AX on; one | two | three | a title far longer than forty characters | "
                           "five | six; spawned)")}));
}

// Lack of trust does not stop a cold start quietly as it does the running branch: it still ends in
// the miss notice, here also without a bundle identifier.
TEST_F(CursorAgentsJumpTest, AnUntrustedColdStartSaysAccessibilityIsOff) {
    trusted = false;
    reveal(agentsWant, std::nullopt, std::nullopt);
    runOut();
    EXPECT_EQ(notices, QList<std::optional<QString>>({QStringLiteral("Agents miss (cold-start; AX off; no titles; spawned)")}));
}

}  // namespace
