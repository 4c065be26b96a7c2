/*
 * Checks how a jump brings Claude to the front, presses its Code tab and then the sidebar row
 * whose label matches the wanted session. The jump tests build a fake element tree, start
 * revealClaudeSession and let runOut() play the scheduled pauses; the journal then holds the
 * actions with their times. The row walk, the Code tab search and the wording of the notices are
 * also tested directly, without the timing. A ClaudeRowScan links them: the walk fills it in, and
 * the jump turns it into log lines and, on failure, a notice.
 */
#include "jump/claude_desktop_jump.h"
#include "jump_route_fixture.h"

namespace {

using namespace claude_desktop_jump;

const QString claudeWant = QStringLiteral("Fix the login flow");

constexpr ProcessID claudePid = 700;

// Kept apart from the GoogleTest class so that a test can create several worlds of its own, as the
// table of failed scans does. The element pointers are unset until runClaude() fills them, so
// addRow() must come after it.
struct ClaudeWorld : JumpRouteWorld {
    // Claude running with one window that holds the "Code" tab and a sidebar.
    void runClaude() {
        apps.running.append(HostApp{claudePid, claudeBundleId, QStringLiteral("Claude"), true});
        app = elements.addApplication(claudePid);
        window = elements.addWindow(app, QStringLiteral("Claude"));
        codeTab = elements.element(QStringLiteral("code tab"), QStringLiteral("AXRadioButton"), QStringLiteral("Code"));
        sidebar = elements.element(QStringLiteral("sidebar"), QStringLiteral("AXGroup"));
        FakeAccessibilityElements::adopt(window, codeTab);
        FakeAccessibilityElements::adopt(window, sidebar);
    }
    FakeElementPtr addRow(const QString& label) {
        FakeElementPtr row = elements.element(QStringLiteral("row ") + label, QStringLiteral("AXButton"), label);
        FakeAccessibilityElements::adopt(sidebar, row);
        return row;
    }

    FakeElementPtr app, window, codeTab, sidebar;
};

class ClaudeDesktopJumpTest : public testing::Test, public ClaudeWorld {};

// The Code press comes 250 after the raise and the scan 350 later, hence 600. The walk counts the
// window as depth 0, the sidebar as 1 and the row as 2, which is the deepest value logged. The
// state word Running is dropped from the label, so the sample is the bare title.
TEST_F(ClaudeDesktopJumpTest, AVisibleRowIsPressedByTheFirstScanWithoutANotice) {
    runClaude();
    addRow(QStringLiteral("Running Fix the login flow"));
    revealClaudeSession(services(), std::nullopt, std::nullopt, claudeWant);
    runOut();
    EXPECT_EQ(journal.entries, QStringList({"0 ensure trust", "0 expose app 700", "0 raise window Claude",
                                            "250 press code tab", "600 press row Running Fix the login flow"}));
    EXPECT_EQ(apps.calls, QStringList({"unhide 700", "activate 700", "unhide 700", "activate 700"}));
    EXPECT_EQ(waits(), QList<int>({250, 350}));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(log.lines, QStringList({"KivControl claude-jump: want=Fix the login flow windows=1 rows=1 deepest=2 "
                                      "truncated=no pressed=YES samples=Fix the login flow"}));
}

// Claude joins the running apps only after the call, as it would once the launch takes effect. The
// start pause comes on top of the usual two: 800 + 250 + 350 = 1400.
TEST_F(ClaudeDesktopJumpTest, ANotRunningClaudeIsStartedAndFoundByItsIdentifierAfterTheStartPause) {
    revealClaudeSession(services(), QStringLiteral("/opt/Claude/claude"), std::nullopt, claudeWant);
    ASSERT_EQ(opener.launches.size(), 1);
    EXPECT_EQ(opener.launches.first().program, QStringLiteral("/opt/Claude/claude"));
    EXPECT_TRUE(opener.launches.first().arguments.isEmpty());
    runClaude();
    addRow(claudeWant);
    runOut();
    EXPECT_EQ(journal.entries.last(), QStringLiteral("1400 press row Fix the login flow"));
    EXPECT_EQ(waits(), QList<int>({800, 250, 350}));
    EXPECT_TRUE(notices.isEmpty());
}

// With no path there is nothing to wait for, so no pause is scheduled. With a path the launch is
// made, but no Claude ever appears among the running apps, so the second notice names the failed
// start instead.
TEST_F(ClaudeDesktopJumpTest, WithoutClaudeOrAPlaceToStartItTheNoticeComesAtOnce) {
    revealClaudeSession(services(), std::nullopt, std::nullopt, claudeWant);
    EXPECT_EQ(notices, QList<std::optional<QString>>({QStringLiteral(
                           "Could not open Claude: it is not running and this computer has no Claude app to start. "
                           "Install Claude or start it, then try again.")}));
    EXPECT_TRUE(waits().isEmpty());
    revealClaudeSession(services(), QStringLiteral("/opt/Claude/claude"), std::nullopt, claudeWant);
    runOut();
    EXPECT_EQ(notices.last(), QStringLiteral("Could not open Claude: it did not start. Start Claude from your "
                                             "applications, then try again."))
        << "why it failed and what to do";
}

// The trust check comes before everything else; without it the jump ends silently, with the app
// neither raised nor activated.
TEST_F(ClaudeDesktopJumpTest, WithoutTrustNothingIsRaisedOrPressed) {
    runClaude();
    addRow(claudeWant);
    trusted = false;
    revealClaudeSession(services(), std::nullopt, std::nullopt, claudeWant);
    runOut();
    EXPECT_EQ(journal.entries, QStringList({"0 ensure trust"}));
    EXPECT_TRUE(apps.calls.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ClaudeDesktopJumpTest, ARowThatShowsOnlyAfterTheSecondCodePressIsPressedWithoutANotice) {
    runClaude();
    int codePresses = 0;
    // Adding the row from within the press puts it in the tree after the first scan at 600 and
    // before the second. The second press is due at 250 + 350 + 400 = 1000 and its scan at 1250.
    codeTab->onPress = [&] {
        if (++codePresses == 2) addRow(claudeWant);
    };
    revealClaudeSession(services(), std::nullopt, std::nullopt, claudeWant);
    runOut();
    EXPECT_EQ(journalWithout(QStringLiteral("e")),
              QStringList({"0 raise window Claude", "250 press code tab", "1000 press code tab",
                           "1250 press row Fix the login flow"}));
    EXPECT_EQ(waits(), QList<int>({250, 350, 400, 250}));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ClaudeDesktopJumpTest, FailedScansEndInTheNoticeTheirRecordGives) {
    // These jumps scan twice before giving up, so the scan's log line appears twice. In the first
    // case the wanted text is 9 characters with its spaces but 7 once trimmed, which is under the
    // floor of 8. A row with that very label is present, so the floor alone blocks the press.
    const struct {
        const char* name;
        std::function<void(ClaudeWorld&)> arrange;
        const char* wanted;
        QString notice;
        QStringList logLines;
    } rows[] = {
        {"a name under the floor still presses Code twice",
         [](ClaudeWorld& t) { t.addRow(QStringLiteral("Add map")); }, " Add map ",
         QStringLiteral("\"Add map\" is under the 8-character floor the matcher needs."),
         {"KivControl claude-jump: name Add map is under the 8-character match floor",
          "KivControl claude-jump: name Add map is under the 8-character match floor"}},
        {"an unreadable window list",
         [](ClaudeWorld& t) { t.app->windowList.reset(); }, "Fix the login flow",
         QStringLiteral("Claude returned no windows. Toggle Kiv Control off and on under Accessibility, then reopen "
                        "Claude."),
         {"KivControl claude-jump: AX returned no windows for pid 700",
          "KivControl claude-jump: AX returned no windows for pid 700"}},
        {"no Code tab and no rows",
         [](ClaudeWorld& t) { t.codeTab->acceptsPress = false; }, "Fix the login flow",
         QStringLiteral("Opened Claude but could not read its sidebar. Toggle Kiv Control off and on under "
                        "Accessibility, then reopen Claude."),
         {"KivControl claude-jump: want=Fix the login flow windows=1 rows=0 deepest=1 truncated=no pressed=no samples=",
          "KivControl claude-jump: want=Fix the login flow windows=1 rows=0 deepest=1 truncated=no pressed=no samples=",
          "KivControl claude-jump: no Code radio and no rows; sidebar likely not exposed"}},
        {"rows that do not match",
         [](ClaudeWorld& t) { t.addRow(QStringLiteral("Idle Write the release notes")); },
         "Fix the login flow", QStringLiteral("Opened Claude. Scanned 1 rows, none matched \"Fix the login flow\"."),
         {"KivControl claude-jump: want=Fix the login flow windows=1 rows=1 deepest=2 truncated=no pressed=no "
          "samples=Write the release notes",
          "KivControl claude-jump: want=Fix the login flow windows=1 rows=1 deepest=2 truncated=no pressed=no "
          "samples=Write the release notes"}},
    };
    for (const auto& row : rows) {
        // A fresh world for each case keeps notices and log lines of one case out of the next.
        ClaudeWorld t;
        t.runClaude();
        row.arrange(t);
        revealClaudeSession(t.services(), std::nullopt, std::nullopt, QString::fromUtf8(row.wanted));
        t.runOut();
        EXPECT_EQ(t.notices, QList<std::optional<QString>>({row.notice})) << row.name;
        EXPECT_EQ(t.log.lines, row.logLines) << row.name;
    }
}

// Trust, expose and raise run before the first pause, within the call itself, so they are still
// recorded. The context is gone when the pause ends, so the Code press due at 250 never happens
// and no notice is sent.
TEST_F(ClaudeDesktopJumpTest, AJumpWhoseModelIsGoneStopsAtItsNextPause) {
    runClaude();
    addRow(claudeWant);
    revealClaudeSession(services(), std::nullopt, std::nullopt, claudeWant);
    context.reset();
    runOut();
    EXPECT_EQ(journal.entries, QStringList({"0 ensure trust", "0 expose app 700", "0 raise window Claude"}));
    EXPECT_TRUE(notices.isEmpty());
}

// The other app is put first in the list, so list order alone must not make it win. An identifier
// that no running app has falls back to Claude's own.
TEST_F(ClaudeDesktopJumpTest, TheCallersIdentifierIsTriedBeforeClaudesOwn) {
    runClaude();
    apps.running.prepend(HostApp{710, QStringLiteral("claude-beta"), QStringLiteral("Claude Beta"), true});
    EXPECT_EQ(runningClaude(apps, QStringLiteral("claude-beta"))->pid, 710);
    EXPECT_EQ(runningClaude(apps, QStringLiteral("other"))->pid, claudePid);
    EXPECT_EQ(runningClaude(apps, std::nullopt)->pid, claudePid);
}

class ClaudeRowWalkTest : public JumpRouteFixture {
protected:
    FakeElementPtr node(const QString& name, const QString& role, std::optional<QString> title = std::nullopt) {
        return elements.element(name, role, std::move(title));
    }
    // Appends in the order given, which the walk tests rely on, and returns the parent so that
    // trees can be nested in one expression.
    static FakeElementPtr with(FakeElementPtr parent, std::initializer_list<FakeElementPtr> children) {
        for (const FakeElementPtr& child : children) parent->childList->append(child);
        return parent;
    }
};

// The menu button, the text field with the button inside it and the static text are passed over.
// The first match refuses the press, so the walk goes on. In the row, the cell is pressed instead
// of the row around it. Two candidates were seen, and root 0, row 1, cell 2 gives the depth.
TEST_F(ClaudeRowWalkTest, PressesTheFirstMatchInWalkOrderAndNeverAControlOrATextField) {
    FakeElementPtr menu = node("menu", "AXButton", "More options for Fix the login flow");
    FakeElementPtr field = node("field", "AXTextField", "Fix the login flow");
    FakeElementPtr fieldInner = node("field inner", "AXButton", "Fix the login flow");
    field->childList->append(fieldInner);
    FakeElementPtr text = node("text", "AXStaticText", "Fix the login flow");
    FakeElementPtr refused = node("refused", "AXButton", "Awaiting input Fix the login flow");
    refused->acceptsPress = false;
    FakeElementPtr inner = node("inner", "AXCell", "Fix the login flow on mobile");
    FakeElementPtr row = with(node("row", "AXRow", "Fix the login flow"), {inner});
    FakeElementPtr root = with(node("root", "AXGroup"), {menu, field, text, refused, row});
    ClaudeRowScan scan;
    EXPECT_TRUE(pressClaudeSessionRow(claudeWant, *root, 0, scan));
    EXPECT_EQ(journal.entries, QStringList({"0 press refused refused", "0 press inner"}));
    EXPECT_TRUE(scan.pressRefused);
    EXPECT_EQ(scan.rowsSeen, 2);
    EXPECT_EQ(scan.samples, QStringList({"Fix the login flow", "Fix the login flow on mobile"}));
    EXPECT_EQ(scan.deepestReached, 2);
}

// The chain of 30 groups goes past the limit at level 28 and sets the truncated flag, but the walk
// only leaves that branch: the eight buttons added after it are still counted. Samples stop at six
// while the count goes on, and the first reads Task 0, without its Unread response prefix.
TEST_F(ClaudeRowWalkTest, StopsAtTheDepthLimitAndKeepsSixSamples) {
    FakeElementPtr top = node("top", "AXGroup");
    FakeElementPtr current = top;
    for (int depth = 1; depth <= 30; ++depth) {
        FakeElementPtr next = node(QStringLiteral("level %1").arg(depth), "AXGroup");
        current->childList->append(next);
        current = next;
    }
    for (int index = 0; index < 8; ++index)
        top->childList->append(node(QStringLiteral("other %1").arg(index), "AXButton", QStringLiteral("Unread response Task %1").arg(index)));
    ClaudeRowScan scan;
    EXPECT_FALSE(pressClaudeSessionRow(claudeWant, *top, 0, scan));
    EXPECT_TRUE(scan.truncatedAtLimit);
    EXPECT_EQ(scan.deepestReached, 28);
    EXPECT_EQ(scan.rowsSeen, 8);
    EXPECT_EQ(scan.samples.size(), 6);
    EXPECT_EQ(scan.samples.first(), QStringLiteral("Task 0"));
    // The walk started on a bare group, so the window count is set by hand; at zero the notice
    // would speak of missing windows instead.
    scan.windows = 1;
    EXPECT_EQ(scan.notice(claudeWant),
              QStringLiteral("Gave up 28 levels into Claude's sidebar before finding \"Fix the login flow\"."));
}

// The menu bar's radio button comes first in the tree and is skipped. The match accepts the
// description when there is no title and ignores case, but does not trim: a leading space is
// enough to miss.
TEST_F(ClaudeRowWalkTest, TheCodeTabIsAnyRadioButtonLabelledCodeOutsideTheMenuBar) {
    FakeElementPtr menuBar = with(node("menu bar", "AXMenuBar"), {node("menu code", "AXRadioButton", "Code")});
    FakeElementPtr chat = node("chat", "AXRadioButton", "Chat");
    FakeElementPtr code = node("code", "AXRadioButton");
    code->descriptionValue = QStringLiteral("code");
    FakeElementPtr app = with(node("app", "AXApplication"), {menuBar, chat, code});
    EXPECT_TRUE(pressClaudeCodeTab(*app));
    EXPECT_EQ(journal.entries, QStringList({"0 press code"}));
    EXPECT_FALSE(pressClaudeCodeTab(*with(node("app 2", "AXApplication"), {node("spaced", "AXRadioButton", " Code")})));
}

// A refused press outranks truncation, and a window count of zero outranks the number of rows
// seen. The fields are changed step by step so that each check reaches a different wording.
TEST(ClaudeRowScanNotice, TheFirstConditionThatHoldsWordsTheNotice) {
    ClaudeRowScan scan;
    scan.windows = 2;
    scan.rowsSeen = 4;
    scan.truncatedAtLimit = true;
    scan.deepestReached = 28;
    scan.pressRefused = true;
    EXPECT_EQ(scan.notice(claudeWant), QStringLiteral("Found that session but Claude refused the click."));
    scan.pressRefused = false;
    scan.truncatedAtLimit = false;
    EXPECT_EQ(scan.notice(claudeWant), QStringLiteral("Opened Claude. Scanned 4 rows, none matched \"Fix the login flow\"."));
    scan.windows = 0;
    EXPECT_EQ(scan.notice(claudeWant).left(28), QStringLiteral("Claude returned no windows. "));
}

}  // namespace
