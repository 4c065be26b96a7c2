// The coding agents' hooks: the once-a-minute status check, forced checks, installs, and answers
// applied in the order of their requests.
#include <gtest/gtest.h>

#include "session_fixture.h"
#include "support-app/printers.h"

namespace {

class SessionHooks : public SessionStatesFixture {
protected:
    // Stands for a status or an install answer; a bare success() is used where the answer names no
    // state.
    static HelperResult hooksReply(const char* state) {
        return ScriptedHelperRunner::success(JSONObject{{QStringLiteral("state"), JSONValue(state)}});
    }
};

TEST_F(SessionHooks, checksAtMostOnceAMinuteUnlessForced) {
    hooks.refreshSessionHooksStatus();
    ASSERT_EQ(subcommands(), QStringList{"session-hooks-status"});
    EXPECT_EQ(argumentsOf(0), QStringList{"session-hooks-status"});
    EXPECT_EQ(helper.request(0).timeoutSeconds, 15);
    // A check that times out counts from its start.
    clock.advance(15);
    helper.complete(0, HelperClientError::timedOut());
    EXPECT_EQ(hooks.sessionHooksState.get(), QStringLiteral("unreachable"));

    clock.advance(44);  // 59 s after the start
    bool done = false;
    // A check held back by the throttle still calls its completion, at once, so a caller that
    // waits for it can go on.
    hooks.refreshSessionHooksStatus(false, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(callsOf("session-hooks-status"), 1);
    // 15 + 44 + 1 = 60 s since the first check began: the limit itself already allows a new one.
    clock.advance(1);  // 60 s
    hooks.refreshSessionHooksStatus();
    EXPECT_EQ(callsOf("session-hooks-status"), 2);
    helper.complete(1, hooksReply("drift"));
    EXPECT_EQ(hooks.sessionHooksState.get(), QStringLiteral("drift"));

    // One second after the last check, so the next request can go out just because it is forced.
    clock.advance(1);
    hooks.refreshSessionHooksStatus(true);
    EXPECT_EQ(callsOf("session-hooks-status"), 3);
    // A successful status answer without a state counts as unreachable, unlike an install's, which
    // counts as installed.
    helper.complete(2, ScriptedHelperRunner::success());
    EXPECT_EQ(hooks.sessionHooksState.get(), QStringLiteral("unreachable"));
    // The forced check restarted the minute.
    clock.advance(59);
    // This is 60 s after the second check but 59 s after the forced one, so it would go out if
    // forcing had not restarted the minute.
    hooks.refreshSessionHooksStatus();
    EXPECT_EQ(callsOf("session-hooks-status"), 3);
}

// Its time is a plain field, so a test can move it backwards; uptime stays at 0.
class SettableHooksClock final : public Clock {
public:
    QDateTime at;
    QDateTime now() const override { return at; }
    double uptime() const override { return 0; }
};

TEST_F(SessionHooks, aClockSetBackCountsAsWithinTheMinute) {
    SettableHooksClock wall;
    wall.at = clock.now();
    // The settable clock takes the second place and the fixture's clock, which stands still here,
    // the third. These objects are declared before the state so that they outlive it.
    const ControllerServices settable{helper, wall, clock, preferences, desktop.services(), installation};
    SessionHooksState setBack(settable);
    setBack.refreshSessionHooksStatus();
    // The time since the first check is now -600 s, which is below 60, so the second call sends no
    // request.
    wall.at = wall.at.addSecs(-600);
    setBack.refreshSessionHooksStatus();
    EXPECT_EQ(callsOf("session-hooks-status"), 1);
    // -600 + 660 puts the clock 60 s past the first check, and the next one is due.
    wall.at = wall.at.addSecs(660);
    setBack.refreshSessionHooksStatus();
    EXPECT_EQ(callsOf("session-hooks-status"), 2);
}

TEST_F(SessionHooks, aDoubleClickInstallsOnceAndTheAnswerSetsTheStateAndNote) {
    hooks.sessionHooksNote.set(QStringLiteral("earlier note"));
    hooks.installSessionHooks();
    EXPECT_TRUE(hooks.sessionHooksInstalling.get());
    // Starting an install clears the old note, so it cannot be taken for the new outcome.
    EXPECT_FALSE(hooks.sessionHooksNote.get());
    // The installing flag is still set, so this call returns without a second request.
    hooks.installSessionHooks();
    ASSERT_EQ(subcommands(), QStringList{"session-hooks-install"});
    EXPECT_EQ(argumentsOf(0), QStringList{"session-hooks-install"});
    EXPECT_EQ(helper.request(0).timeoutSeconds, 40);

    helper.complete(0, ScriptedHelperRunner::success());
    EXPECT_EQ(hooks.sessionHooksState.get(), QStringLiteral("installed"));
    EXPECT_EQ(hooks.sessionHooksNote.get(),
              QStringLiteral("Hooks installed. Open tabs report from their next event; Claude may show a one-time "
                             "\"hooks modified externally\" notice."));
    EXPECT_FALSE(hooks.sessionHooksInstalling.get());
    EXPECT_EQ(helper.callCount(), 1);  // no status check follows

    // The flag was cleared by the answer, so a new install may start. A state named in the answer
    // wins over the default "installed".
    hooks.installSessionHooks();
    helper.complete(1, hooksReply("script_outdated"));
    EXPECT_EQ(hooks.sessionHooksState.get(), QStringLiteral("script_outdated"));
}

TEST_F(SessionHooks, aRefusedInstallKeepsTheStateAndShowsTheHelpersWords) {
    hooks.refreshSessionHooksStatus();
    helper.complete(0, hooksReply("missing"));
    hooks.installSessionHooks();
    const QString refusal = QStringLiteral("Hooks install refused: settings_locked");
    // A refusal changes the note but not the state, and it clears the installing flag so that the
    // user can try again.
    helper.complete(1, ControllerFixture::refusal(refusal));
    EXPECT_EQ(hooks.sessionHooksState.get(), QStringLiteral("missing"));
    EXPECT_EQ(hooks.sessionHooksNote.get(), refusal);
    EXPECT_FALSE(hooks.sessionHooksInstalling.get());
}

TEST_F(SessionHooks, aStatusCheckOlderThanTheInstallCannotBringBackMissing) {
    hooks.refreshSessionHooksStatus();  // begins before the install
    hooks.installSessionHooks();
    helper.complete(1, hooksReply("installed"));
    // Request 0 began before request 1, whose answer is already applied, so its "missing" is
    // dropped. Status checks and installs share one order.
    helper.complete(0, hooksReply("missing"));
    EXPECT_EQ(hooks.sessionHooksState.get(), QStringLiteral("installed"));

    // Overlapping checks: the older answer arriving last is dropped too.
    hooks.refreshSessionHooksStatus(true);
    hooks.refreshSessionHooksStatus(true);
    helper.complete(3, hooksReply("drift"));
    // Failures obey the order too; otherwise this timeout would turn "drift" into "unreachable".
    helper.complete(2, HelperClientError::timedOut());
    EXPECT_EQ(hooks.sessionHooksState.get(), QStringLiteral("drift"));

    // A check begun after the install still applies.
    hooks.installSessionHooks();
    hooks.refreshSessionHooksStatus(true);
    // Install 4 is answered before check 5, and both apply, since the check was requested later.
    helper.complete(4, hooksReply("installed"));
    helper.complete(5, hooksReply("script_outdated"));
    EXPECT_EQ(hooks.sessionHooksState.get(), QStringLiteral("script_outdated"));
}

}  // namespace
