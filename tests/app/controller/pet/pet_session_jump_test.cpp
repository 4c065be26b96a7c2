/*
 * Checks what a click on a session does: the helper is asked where the session lives, and its
 * reply decides between opening a link, raising a terminal, pressing a row or tab through
 * accessibility, and activating or starting an application. Most tests script the fake desktop
 * first, then call jump(), which clicks and answers the reveal. They read the result from the
 * desktop's journals and from the pet's notice, the terminal hint and the model's error. Some
 * routes work in timed steps, so the clock has to advance before their result can be checked.
 */
#include <QFile>

#include "app/controller/controller_fixture.h"
#include "models/pet/pet_row_identity.h"

namespace {

// Neither running nor anywhere this computer could start it from: why, and what to do.
const QString claudeNotThere = QStringLiteral(
    "Could not open Claude: it is not running and this computer has no Claude app to start. Install Claude or start "
    "it, then try again.");

// A reveal reply as the helper writes it: all ten keys, null unless given.
HelperResult jumpRevealReply(std::initializer_list<std::pair<const char*, JSONValue>> values) {
    JSONObject details;
    // All keys go in as null first, and the given values then replace them, so a test names just
    // the fields it cares about and the reply still has its full shape.
    for (const char* key : {"provider", "sessionId", "app", "bundleId", "openMode", "deepLink", "pid", "entrypoint",
                            "procStart", "path"})
        details.insert(QString::fromUtf8(key), JSONValue(nullptr));
    for (const auto& [key, value] : values) details.insert(QString::fromUtf8(key), value);
    return ScriptedHelperRunner::success(details, QStringLiteral("Session ready"));
}

ClaudeSession jumpSession(const QString& provider, const QString& sessionId, const QString& name,
                          const QString& workspace = QStringLiteral("kiv")) {
    ClaudeSession session;
    session.provider = provider;
    session.sessionId = sessionId;
    // The id joins provider and session id with a colon, as in "claude:0b5c7a2e-1111", and is what
    // the focus check compares with.
    session.id = provider + QLatin1Char(':') + sessionId;
    session.name = name;
    session.workspace = workspace;
    return session;
}

class PetSessionJumpTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
    // Clicks the session and answers its reveal.
    void jump(const ClaudeSession& session, const HelperResult& reply) {
        // The click has to come first, since it creates the request that the next line answers.
        pet().jumps.openSessionInPlatform(session);
        answer("session-reveal", reply);
    }
    // A program file that exists, standing for a desktop application.
    QString installedApp(const QString& name) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        // Opening for writing creates the file and the destructor closes it. It can stay empty
        // because the fake opener records launches instead of running them.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // A command-line Claude process 4200 under a shell 4100 under the given host application.
    void claudeUnder(const HostApp& host) {
        // The chain runs 4200, 4100, host, 1, so the host is found only by walking past the shell.
        desktop.processes.parents = {{4200, 4100}, {4100, host.pid}, {host.pid, 1}};
        // Being an ancestor is not enough: the host must also be among the running applications to
        // be recognised as one.
        desktop.hostApps.running.append(host);
    }
    std::optional<QString> notice() { return pet().petNotice.get(); }

    const ClaudeSession claude = jumpSession("claude", "0b5c7a2e-1111", "Fix the login flow");
    const HostApp kitty{4000, QStringLiteral("kitty"), QStringLiteral("kitty"), true};
};

TEST_F(PetSessionJumpTest, AClickFocusesTheSessionAndAsksTheHelperWhereItLives) {
    pet().jumps.openSessionInPlatform(claude);
    // The focus is set by the click itself, before the helper has answered.
    EXPECT_EQ(pet().petFocusID.get(), claude.id);
    const HelperRequest& request = helper.request(latestCall("session-reveal"));
    EXPECT_EQ(request.arguments, QStringList({"session-reveal", "--provider", "claude", "--session", "0b5c7a2e-1111",
                                              "--workspace", "kiv"}));
    EXPECT_EQ(request.timeoutSeconds, 8.0);
    // A session with no workspace leaves out the --workspace flag altogether and does not pass an
    // empty value.
    pet().jumps.openSessionInPlatform(jumpSession("codex", "abc", "Thread", QString()));
    EXPECT_EQ(helper.request(latestCall("session-reveal")).arguments,
              QStringList({"session-reveal", "--provider", "codex", "--session", "abc"}));
}

TEST_F(PetSessionJumpTest, AFailedRevealShowsTheHelperClientTextAsErrorAndNotice) {
    jump(claude, HelperClientError::timedOut());
    EXPECT_EQ(model().core().error.get(), QStringLiteral("The Kiv operation took too long."));
    EXPECT_EQ(notice(), QStringLiteral("The Kiv operation took too long."));
    // A failed reveal stops the jump; no application is touched on a guess.
    EXPECT_TRUE(desktop.hostApps.calls.isEmpty());
}

TEST_F(PetSessionJumpTest, TheReplyClearsTheEarlierNoticeBeforeTheCodexRoute) {
    // A successful jump sets no notice of its own, so an old one would stay on screen and look
    // like its result unless the reply cleared it.
    pet().notices.setPetNotice(QStringLiteral("Earlier"));
    jump(jumpSession("codex", "abcdef12", "Thread"),
         jumpRevealReply({{"openMode", "thread"}, {"deepLink", "codex://threads/abcdef12"}}));
    EXPECT_EQ(desktop.opener.opened, QList<QUrl>({QUrl(QStringLiteral("codex://threads/abcdef12"))}));
    EXPECT_EQ(notice(), std::nullopt);
    // The same thread without a deep link gives the opener nothing to open, and the user is told
    // so.
    jump(jumpSession("codex", "abcdef12", "Thread"), jumpRevealReply({{"openMode", "thread"}}));
    EXPECT_EQ(notice(), QStringLiteral("Could not open that Codex thread."));
}

TEST_F(PetSessionJumpTest, AJumpClickedInTheActivityWindowAnswersThereAndNotOverThePet) {
    using Origin = PetJumps::JumpOrigin;
    const ClaudeSession thread = jumpSession("codex", "abcdef12", "Thread");
    const ClaudeSession desktopClaude = jumpSession("claude", "0b5c7a2e-2222", "Desktop chat");
    const ClaudeSession lost = jumpSession("cursor", "c1", "Refactor billing");
    struct Case {
        const char* what;
        const ClaudeSession& session;
        HelperResult reply;
        QString answer;
    };
    // The rows hold references to the sessions declared above, which therefore must outlive the
    // table. Each row is played twice, once for each origin, with the same reply.
    const Case cases[] = {
        {"a thread the desktop cannot open", thread, jumpRevealReply({{"openMode", "thread"}}),
         QStringLiteral("Could not open that Codex thread.")},
        {"a desktop chat whose app is not running", desktopClaude, jumpRevealReply({{"openMode", "session"}}),
         claudeNotThere},
        {"a session whose app is nowhere", lost, jumpRevealReply({}), QStringLiteral("Could not open that session's app.")},
        {"a reveal that failed", claude, HelperClientError::timedOut(), QStringLiteral("The Kiv operation took too long.")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Both places are emptied before each round, so whatever is found afterwards came from
        // this jump.
        model().core().error.set(std::nullopt);
        pet().notices.setPetNotice(std::nullopt);
        pet().jumps.openSessionInPlatform(each.session, Origin::activityWindow);
        answer("session-reveal", each.reply);
        // The second gives delayed steps time to finish, so a late notice over the pet would be
        // caught as well.
        clock.advance(1.0);
        EXPECT_EQ(model().core().error.get(), each.answer) << "the window's own alert shows the answer";
        EXPECT_EQ(notice(), std::nullopt) << "the pet, where the user did not act, says nothing";

        model().core().error.set(std::nullopt);
        pet().jumps.openSessionInPlatform(each.session, Origin::pet);
        answer("session-reveal", each.reply);
        clock.advance(1.0);
        // The error is not checked here, because a failure from a click on the pet can be written
        // to both places, as the failed reveal test shows.
        EXPECT_EQ(notice(), each.answer) << "a click on the pet is answered over the pet";
    }
}

TEST_F(PetSessionJumpTest, AJumpFromTheActivityWindowLeavesAnUnreadErrorInPlaceWhenItStarts) {
    model().core().error.set(QStringLiteral("Earlier failure"));
    pet().jumps.openSessionInPlatform(jumpSession("codex", "abcdef12", "Thread"), PetJumps::JumpOrigin::activityWindow);
    // The jump works and has nothing to report. It must not wipe the earlier error, which the user
    // may not have read, although it does clear the pet's notice.
    answer("session-reveal", jumpRevealReply({{"openMode", "thread"}, {"deepLink", "codex://threads/abcdef12"}}));
    EXPECT_EQ(model().core().error.get(), QStringLiteral("Earlier failure"));
}

TEST_F(PetSessionJumpTest, ACursorSessionWithoutItsProgramOpensNothing) {
    // The reply also names a folder, but without the program that folder is not opened in its
    // place; the notice says so.
    jump(jumpSession("cursor", "c1", "Refactor billing"),
         jumpRevealReply({{"openMode", "chat"}, {"app", "/nonexistent/cursor"}, {"path", "/tmp"}}));
    EXPECT_EQ(notice(), QStringLiteral("Agents miss (no Cursor program found; did not open the folder)."));
    EXPECT_TRUE(desktop.opener.launches.isEmpty());
    EXPECT_TRUE(desktop.opener.opened.isEmpty());
}

TEST_F(PetSessionJumpTest, ALookAlikeCursorAgentGetsTheHintInPlaceOfItsTab) {
    desktop.accessibility.trusted = true;
    const HostApp cursor{950, QStringLiteral("Cursor"), QStringLiteral("Cursor"), true};
    desktop.hostApps.running.append(cursor);
    desktop.hostApps.front = cursor;
    FakeElementPtr app = desktop.elements.addApplication(950);
    FakeElementPtr agents = desktop.elements.addWindow(app, QStringLiteral("Cursor Agents"));
    // The window offers one tab with the session's name. With two sessions of that name there is
    // no telling whose tab it is.
    FakeAccessibilityElements::adopt(agents, desktop.elements.element("tab", "AXButton", "Refactor billing"));
    ClaudeSession mine = jumpSession("cursor", "c1", "Refactor billing");
    mine.createdAt = QStringLiteral("2025-03-14T08:05:00Z");
    // The leading blank shows that names are compared without the space around them: " Refactor
    // billing" still counts as the same name.
    ClaudeSession twin = jumpSession("cursor", "c2", " Refactor billing");
    const QString program = installedApp("cursor");

    pet().petSessions.set({mine, twin});
    jump(mine, jumpRevealReply({{"openMode", "chat"}, {"app", program}, {"bundleId", "Cursor"}}));
    clock.advance(1.0);
    // The hint can give a start time because this session has createdAt. The twin has none, so its
    // hint asks the user to pick by hand.
    EXPECT_EQ(notice(), QStringLiteral("Opened Agents. Another agent shares this name — yours started ") +
                            PetRowIdentity::clockLabel(*mine.createdDate()) + QLatin1Char('.'));
    jump(twin, jumpRevealReply({{"openMode", "chat"}, {"app", program}, {"bundleId", "Cursor"}}));
    clock.advance(1.0);
    EXPECT_EQ(notice(), QStringLiteral("Opened Agents. Another agent shares this name; pick it by hand."));
    // Two jumps have run by now and neither pressed the tab, which could have opened the wrong
    // agent.
    EXPECT_FALSE(desktop.jumpJournal.entries.contains(QStringLiteral("press tab")));

    // Just one listed session bears the name now, so the tab counts as unambiguous and is pressed,
    // even though the session clicked is not the one in the list.
    pet().petSessions.set({twin});
    jump(mine, jumpRevealReply({{"openMode", "chat"}, {"app", program}, {"bundleId", "Cursor"}}));
    clock.advance(1.0);
    EXPECT_EQ(desktop.jumpJournal.entries.last(), QStringLiteral("press tab"));
    EXPECT_EQ(notice(), std::nullopt);
}

TEST_F(PetSessionJumpTest, ACommandLineSessionInATerminalRaisesItQuietlyWithAHint) {
    claudeUnder(kitty);
    // The entrypoint is matched without regard to case or outer blanks, so " CLI " counts as a
    // command-line session. The log line keeps it as received, which explains the double spaces.
    jump(claude, jumpRevealReply({{"openMode", "session"}, {"pid", JSONValue(4200)}, {"entrypoint", " CLI "}}));
    // The window is made visible and restored before it is activated. There is no reopen step and
    // no "all", in contrast to the application route tested further down.
    EXPECT_EQ(desktop.hostApps.calls, QStringList({"unhide 4000", "restore 4000", "activate 4000"}));
    // The terminal can be raised but the right tab is not known, so the user gets a short-lived
    // hint and not a notice.
    EXPECT_EQ(pet().petTerminalHint.get(), QStringLiteral("Opened kitty. That session is in one of its tabs."));
    EXPECT_EQ(desktop.log.lines, QStringList({"KivControl terminal-jump: pid=4200 entrypoint= CLI  host=kitty"}));
    EXPECT_EQ(notice(), std::nullopt);
}

TEST_F(PetSessionJumpTest, TheTerminalRouteEndsWithItsOwnTexts) {
    const struct {
        const char* name;
        HostApp host;
        bool accepts;
        QString notice;
    } rows[] = {
        {"a refused activation", HostApp{4000, "kitty", "kitty", true}, false, QStringLiteral("Could not bring kitty forward.")},
        {"a host without a name", HostApp{4000, "XTerm", QString(), true}, false,
         QStringLiteral("Could not bring the terminal forward.")},
    };
    for (const auto& row : rows) {
        // Each row needs a new model. The fake desktop outlives it, so the running applications
        // are cleared by hand, or the host of the first row would still be there.
        destroyModel();
        desktop.hostApps.running.clear();
        claudeUnder(row.host);
        desktop.hostApps.acceptActivation = row.accepts;
        jump(claude, jumpRevealReply({{"openMode", "session"}, {"pid", JSONValue(4200)}, {"entrypoint", "cli"}}));
        // The second host has an identifier that marks it as a terminal but no name, so the text
        // falls back to "the terminal".
        EXPECT_EQ(notice(), row.notice) << row.name;
    }
}

TEST_F(PetSessionJumpTest, AFailedStartGateFallsToTheClaudeDesktopRow) {
    claudeUnder(kitty);
    // The start recorded for 4200 does not match the procStart in the reply. Process ids get
    // reused, so the mismatch means this may be another process, and the terminal above it must
    // not be raised.
    desktop.processes.starts.insert(4200, 1'700'000'000);
    jump(claude, jumpRevealReply({{"openMode", "session"}, {"pid", JSONValue(4200)}, {"entrypoint", "cli"},
                                  {"procStart", "Wed Dec 16 01:05:09 2026"}}));
    EXPECT_EQ(desktop.log.lines,
              QStringList({"KivControl terminal-jump: pid 4200 failed the procStart gate; falling to sidebar"}));
    // The jump goes on to the Claude desktop route and ends there because that application is not
    // running. The terminal is left alone although it is.
    EXPECT_EQ(notice(), claudeNotThere);
    EXPECT_TRUE(desktop.hostApps.calls.isEmpty());
}

TEST_F(PetSessionJumpTest, ACommandLineSessionWithoutAHostNamesItsTopmostAncestor) {
    // This chain reaches 1 without meeting an application, so there is no window to raise.
    desktop.processes.parents = {{4200, 4100}, {4100, 1}};
    desktop.processes.names = {{4200, "claude"}, {4100, "tmux: server"}};
    jump(claude, jumpRevealReply({{"openMode", "session"}, {"pid", JSONValue(4200)}, {"entrypoint", "cli"}}));
    // The text names 4100, the last ancestor before 1, and not the session's own process, because
    // that is what the user has to look for.
    EXPECT_EQ(notice(), QStringLiteral("That session runs under tmux: server, which Control cannot raise."));
    EXPECT_EQ(desktop.log.lines,
              QStringList({"KivControl terminal-jump: pid 4200 resolves no app; last ancestor tmux: server"}));
    // Without process names the sentence still has to read well, so "its host" takes the name's
    // place.
    desktop.processes.names.clear();
    jump(claude, jumpRevealReply({{"openMode", "session"}, {"pid", JSONValue(4200)}, {"entrypoint", "cli"}}));
    EXPECT_EQ(notice(), QStringLiteral("That session runs under its host, which Control cannot raise."));
}

TEST_F(PetSessionJumpTest, SessionsTheTerminalCannotTakeGoOnToTheClaudeDesktopRow) {
    const struct {
        const char* name;
        const char* entrypoint;
        bool hostIsEditor;
    } rows[] = {
        {"a host that is no terminal", "cli", true},
        {"another entrypoint without a host", "claude-desktop", false},
    };
    for (const auto& row : rows) {
        destroyModel();
        desktop.hostApps.running.clear();
        // In the first row a host is found but it is an editor. The second row has no ancestors,
        // and since its entrypoint is not the command line it gets the desktop route and not the
        // "runs under" text.
        if (row.hostIsEditor) claudeUnder(HostApp{4000, "code", "Code", true});
        jump(claude, jumpRevealReply({{"openMode", "session"}, {"pid", JSONValue(4200)}, {"entrypoint", row.entrypoint}}));
        EXPECT_EQ(notice(), claudeNotThere) << row.name;
    }
}

TEST_F(PetSessionJumpTest, TheClaudeDesktopRowIsPressedOnlyWithTheModelsTrust) {
    const HostApp claudeApp{700, "com.anthropic.claudefordesktop", "Claude", true};
    desktop.hostApps.running.append(claudeApp);
    FakeElementPtr app = desktop.elements.addApplication(700);
    FakeElementPtr window = desktop.elements.addWindow(app, QStringLiteral("Claude"));
    // The row's title carries a status word before the session name, so the match has to accept
    // "Idle Fix the login flow" for "Fix the login flow".
    FakeAccessibilityElements::adopt(window, desktop.elements.element("row", "AXButton", "Idle Fix the login flow"));
    const HelperResult reply = jumpRevealReply({{"openMode", "session"}, {"bundleId", "com.anthropic.claudefordesktop"}});

    // The application is running and the row is there; missing trust alone stops the jump. The
    // settings are opened and nothing is pressed.
    jump(claude, reply);
    EXPECT_EQ(notice(), QStringLiteral("Jumping to a session needs this desktop's accessibility support (AT-SPI, "
                                       "package at-spi2-core) turned on. Turn it on in the desktop's accessibility "
                                       "settings, then try again."));
    EXPECT_TRUE(desktop.accessibility.calls.contains(QStringLiteral("settings")));
    EXPECT_TRUE(desktop.jumpJournal.entries.isEmpty());

    // The trust is granted between two clicks on the same model, so the jump has to ask for it
    // again and cannot rely on the earlier answer.
    desktop.accessibility.trusted = true;
    jump(claude, reply);
    // The notice about missing trust goes away with the reply, while the press itself follows
    // within the next second.
    EXPECT_EQ(notice(), std::nullopt);
    clock.advance(1.0);
    EXPECT_EQ(desktop.jumpJournal.entries.last(), QStringLiteral("press row"));
    EXPECT_EQ(notice(), std::nullopt);
    EXPECT_TRUE(pet().petJumpTrusted.get());
}

TEST_F(PetSessionJumpTest, OtherOpenModesActivateTheProcessOrStartTheApplication) {
    claudeUnder(kitty);
    jump(jumpSession("ollama", "o1", "Local chat"), jumpRevealReply({{"openMode", "app"}, {"pid", JSONValue(4200)}}));
    // The process 4200 leads to its host 4000 here too, but this route also reopens the
    // application and activates it with "all".
    EXPECT_EQ(desktop.hostApps.calls, QStringList({"unhide 4000", "reopen kitty", "restore 4000", "activate 4000 all"}));
    EXPECT_EQ(notice(), std::nullopt);

    desktop.hostApps.calls.clear();
    const QString program = installedApp("assistant");
    desktop.hostApps.running.append(HostApp{5000, "Assistant", "Assistant", true});
    // The reply has no pid, so the program is started with the folder as its argument. The running
    // application found by its identifier is then brought forward.
    jump(jumpSession("ollama", "o1", "Local chat"),
         jumpRevealReply({{"app", program}, {"bundleId", "Assistant"}, {"path", folder_.path()}}));
    ASSERT_EQ(desktop.opener.launches.size(), 1);
    EXPECT_EQ(desktop.opener.launches.first().program, program);
    EXPECT_EQ(desktop.opener.launches.first().arguments, QStringList({folder_.path()}));
    EXPECT_EQ(desktop.hostApps.calls, QStringList({"unhide 5000", "reopen Assistant", "restore 5000", "activate 5000 all"}));

    desktop.opener.launchFailure = QStringLiteral("Could not start assistant.");
    // A relative path is not handed to the program, which would resolve it against whatever its
    // working directory happens to be. It starts without arguments.
    jump(jumpSession("ollama", "o1", "Local chat"), jumpRevealReply({{"app", program}, {"path", "relative/folder"}}));
    EXPECT_EQ(desktop.opener.launches.last().arguments, QStringList());
    // The opener's own failure text is passed on unchanged, both as the model's error and as the
    // notice.
    EXPECT_EQ(model().core().error.get(), QStringLiteral("Could not start assistant."));
    EXPECT_EQ(notice(), QStringLiteral("Could not start assistant."));
}

TEST_F(PetSessionJumpTest, WithoutAnApplicationOnlyARunningOneByIdentifierIsActivated) {
    desktop.hostApps.running.append(HostApp{5000, "Assistant", "Assistant", true});
    // With no program in the reply nothing can be started, so the running application is looked up
    // by identifier. The path is not used.
    jump(jumpSession("ollama", "o1", "Local chat"), jumpRevealReply({{"bundleId", "Assistant"}, {"path", "/tmp"}}));
    EXPECT_EQ(desktop.hostApps.calls.last(), QStringLiteral("activate 5000 all"));
    EXPECT_EQ(notice(), std::nullopt);

    // A pid sent as text is no pid, and the application is not running.
    jump(claude, jumpRevealReply({{"pid", "4200"}, {"bundleId", "Other"}}));
    EXPECT_EQ(model().core().error.get(), QStringLiteral("Could not open that session's app."));
    EXPECT_EQ(notice(), QStringLiteral("Could not open that session's app."));
    // Covers both clicks: neither the running application nor the missing one led to a launch.
    EXPECT_TRUE(desktop.opener.launches.isEmpty());
}

}  // namespace
