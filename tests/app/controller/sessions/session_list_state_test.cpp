// Loading the session list: the cache, the quick answer, the background fresh walk, forced loads,
// replies applied in the order of their requests, and the open session's queued-turn check.
#include <gtest/gtest.h>

#include "session_fixture.h"
#include "support-app/printers.h"

namespace {

class SessionListLoading : public SessionStatesFixture {};

TEST_F(SessionListLoading, withNothingToShowItAwaitsAQuickAnswerThenStartsAFreshWalk) {
    bool returned = false;
    list.loadClaudeSessions(false, [&] { returned = true; });
    // The hooks check goes out first and is left unanswered through the whole test: the list does
    // not wait for it.
    EXPECT_EQ(subcommands(), (QStringList{"session-hooks-status", "claude-sessions"}));
    EXPECT_EQ(argumentsOf(1), (QStringList{"claude-sessions", "--quick"}));
    EXPECT_EQ(helper.request(1).timeoutSeconds, 8);
    EXPECT_EQ(helper.request(0).timeoutSeconds, 15);
    EXPECT_TRUE(list.claudeSessionsLoading.get());
    EXPECT_FALSE(returned);

    // Three rows come in and two are shown, as the one without an id is skipped. The "dropped"
    // counts are the helper's own: kinds it leaves out are 0, and the skipped row is not added.
    helper.complete(1, listReply(R"([{"id": "a"}, {"name": "no id"}, {"id": "b", "provider": "codex"}])",
                                 R"("enabled": true, "dropped": {"age": 2})"));
    // The completion belongs to the quick answer; the caller is released while the walk is still
    // unanswered.
    EXPECT_TRUE(returned);
    EXPECT_EQ(listIds(), (QStringList{"a", "b"}));
    EXPECT_TRUE(list.claudeSessionsEnabled.get());
    EXPECT_EQ(list.sessionListDropped.get(), SessionListDropped::counts(2, 0, 0));
    // The quick answer set no stamp, so the walk started, and loading is on again for it.
    EXPECT_FALSE(list.freshStamp());
    EXPECT_EQ(listModes(), (QStringList{"--quick", "--fresh"}));
    EXPECT_EQ(helper.request(2).timeoutSeconds, 60);
    EXPECT_TRUE(list.claudeSessionsLoading.get());
    EXPECT_TRUE(list.backgroundWalkInFlight());

    // Moves the clock between the walk's start and its reply, so that the stamp can be seen to
    // hold the time of the reply.
    clock.advance(3);
    helper.complete(2, listReply(R"([{"id": "c"}])", R"("partial": false)"));
    EXPECT_EQ(listIds(), QStringList{"c"});
    EXPECT_EQ(list.freshStamp(), clock.now());
    EXPECT_FALSE(list.claudeSessionsLoading.get());
    EXPECT_FALSE(list.backgroundWalkInFlight());
    // The list enabled flag is kept when a reply has none, and the counts reset without "dropped".
    EXPECT_TRUE(list.claudeSessionsEnabled.get());
    EXPECT_EQ(list.sessionListDropped.get(), SessionListDropped{});
}

TEST_F(SessionListLoading, aSecondLoadDuringTheWalkRunsItsOwnQuickFetchAndNoSecondWalk) {
    list.loadClaudeSessions();
    helper.complete(nthCall("claude-sessions", 0), listReply("[]"));
    ASSERT_EQ(listModes(), (QStringList{"--quick", "--fresh"}));

    bool returned = false;
    // The list is still empty after the first quick answer, so this load asks for a quick one
    // again instead of relying on the running walk.
    list.loadClaudeSessions(false, [&] { returned = true; });
    EXPECT_EQ(listModes(), (QStringList{"--quick", "--fresh", "--quick"}));
    helper.complete(nthCall("claude-sessions", 2), listReply("[]"));
    EXPECT_TRUE(returned);
    // The walk is still due, as no stamp is set, but the one in flight keeps a second from
    // starting.
    EXPECT_EQ(listModes(), (QStringList{"--quick", "--fresh", "--quick"}));
    // A flag, not a count: the quick fetch's end clears it while the walk still runs.
    EXPECT_FALSE(list.claudeSessionsLoading.get());
    EXPECT_TRUE(list.backgroundWalkInFlight());
}

TEST_F(SessionListLoading, aRecentCacheShowsAtOnceAndRunsNoListFetch) {
    // The age of the cache counts towards staleness: savedAt becomes the stamp, so 30 s are
    // already used up when the rows appear.
    writeCache(30, R"([{"id": "cached", "name": "From cache"}])", R"("enabled": true, "dropped": {"limit": 4})");
    list.claudeSessionsError.set(QStringLiteral("old"));
    bool returned = false;
    list.loadClaudeSessions(false, [&] { returned = true; });
    EXPECT_TRUE(returned);
    EXPECT_EQ(listIds(), QStringList{"cached"});
    EXPECT_TRUE(list.claudeSessionsEnabled.get());
    EXPECT_EQ(list.sessionListDropped->limit, 4);
    // Showing cached rows also clears an error left from before.
    EXPECT_FALSE(list.claudeSessionsError.get());
    EXPECT_EQ(subcommands(), QStringList{"session-hooks-status"});

    // At exactly 45 seconds the list is not stale; a second later it is.
    clock.advance(15);
    list.loadClaudeSessions();
    EXPECT_EQ(callsOf("claude-sessions"), 0);
    // 30 + 15 + 1 = 46 s. With rows on screen the load goes straight to the walk and skips the
    // quick fetch.
    clock.advance(1);
    list.loadClaudeSessions();
    EXPECT_EQ(listModes(), QStringList{"--fresh"});
}

TEST_F(SessionListLoading, anOldCacheShowsAtOnceAndAWalkStartsWithoutBeingAwaited) {
    writeCache(600, R"([{"id": "cached"}])");
    bool returned = false;
    list.loadClaudeSessions(false, [&] { returned = true; });
    // No reply has been given at this point, so the completion can have come just from the cached
    // rows being shown.
    EXPECT_TRUE(returned);
    EXPECT_EQ(listIds(), QStringList{"cached"});
    EXPECT_EQ(listModes(), QStringList{"--fresh"});
}

TEST_F(SessionListLoading, aCacheOfEightDaysIsIgnored) {
    writeCache(8 * 86400, R"([{"id": "cached"}])");
    list.loadClaudeSessions();
    EXPECT_TRUE(list.claudeSessions->isEmpty());
    // With the cache ignored there is nothing to show, so the load takes the same quick path as
    // without a cache file.
    EXPECT_EQ(listModes(), QStringList{"--quick"});
}

TEST_F(SessionListLoading, hydrationNeverReplacesShownRowsAndAnEmptyCacheStillStamps) {
    // A cache without rows still supplies the enabled flag and the stamp, here 10 s old. The stamp
    // is the time of saving, not of reading.
    writeCache(10, "[]", R"("enabled": false)");
    list.claudeSessionsEnabled.set(true);
    list.hydrateClaudeSessionsFromCache();
    EXPECT_FALSE(list.claudeSessionsEnabled.get());
    EXPECT_EQ(list.freshStamp(), clock.now().addSecs(-10));

    list.claudeSessions.set({sessionRow(R"({"id": "shown"})")});
    // This cache is newer than the one before, yet the row already shown stays: hydration depends
    // on the list being empty, not on age.
    writeCache(0, R"([{"id": "cached"}])");
    list.hydrateClaudeSessionsFromCache();
    EXPECT_EQ(listIds(), QStringList{"shown"});
}

TEST_F(SessionListLoading, partialRepliesKeepTheListOrTheStamp) {
    list.claudeSessions.set({sessionRow(R"({"id": "kept"})")});
    list.claudeSessionsEnabled.set(true);
    list.claudeSessionsError.set(QStringLiteral("stale error"));
    list.loadClaudeSessions(true);
    // A partial reply without rows may just mean that the helper did not get far. Its rows,
    // enabled flag and dropped counts are all ignored; what it does change is the error, which is
    // cleared.
    helper.complete(nthCall("claude-sessions", 0),
                    listReply("[]", R"("partial": true, "enabled": false, "dropped": {"age": 1})"));
    EXPECT_EQ(listIds(), QStringList{"kept"});
    EXPECT_TRUE(list.claudeSessionsEnabled.get());
    EXPECT_EQ(list.sessionListDropped.get(), SessionListDropped{});
    EXPECT_FALSE(list.freshStamp());
    EXPECT_FALSE(list.claudeSessionsError.get());

    list.loadClaudeSessions(true);
    // A partial reply with rows does replace the list, but it sets no stamp, so the list still
    // counts as stale.
    helper.complete(nthCall("claude-sessions", 1), listReply(R"([{"id": "some"}])", R"("partial": true)"));
    EXPECT_EQ(listIds(), QStringList{"some"});
    EXPECT_FALSE(list.freshStamp());
    // There are rows but no stamp, so this ordinary load starts a walk without a quick fetch.
    list.loadClaudeSessions();
    EXPECT_EQ(listModes().last(), QStringLiteral("--fresh"));

    // A complete reply without "sessions" empties the list.
    list.loadClaudeSessions(true);
    helper.complete(latestCall("claude-sessions"), ScriptedHelperRunner::success());
    EXPECT_TRUE(list.claudeSessions->isEmpty());
}

TEST_F(SessionListLoading, errorsShowOnlyOverAnEmptyList) {
    list.loadClaudeSessions();
    // The list is empty, so the helper's own words are shown; with rows in it, the error would be
    // left out.
    helper.complete(nthCall("claude-sessions", 0), refusal(QStringLiteral("Server stopped")));
    EXPECT_EQ(list.claudeSessionsError.get(), QStringLiteral("Server stopped"));
    // The failed quick fetch still lets the due walk start.
    EXPECT_EQ(listModes(), (QStringList{"--quick", "--fresh"}));
    helper.complete(nthCall("claude-sessions", 1), listReply(R"([{"id": "a"}])"));
    EXPECT_FALSE(list.claudeSessionsError.get());

    list.loadClaudeSessions(true);
    // The list now holds "a", so the timeout changes neither the rows nor the error, though it
    // does end the loading state.
    helper.complete(latestCall("claude-sessions"), HelperClientError::timedOut());
    EXPECT_FALSE(list.claudeSessionsError.get());
    EXPECT_EQ(listIds(), QStringList{"a"});
    EXPECT_FALSE(list.claudeSessionsLoading.get());
}

TEST_F(SessionListLoading, aForcedLoadWaitsForTheWalkThenRunsItsOwnFreshFetch) {
    // A cache older than 45 s gives both rows and a running walk, which is the situation a forced
    // load has to wait in.
    writeCache(600, R"([{"id": "cached"}])");
    list.loadClaudeSessions();
    ASSERT_EQ(listModes(), QStringList{"--fresh"});
    bool forcedReturned = false;
    list.loadClaudeSessions(true, [&] { forcedReturned = true; });
    EXPECT_EQ(listModes(), QStringList{"--fresh"});
    // Completing the walk sends the forced load's own fetch from within the same call. The walk
    // began before the user asked, so its reply does not finish the forced load.
    helper.complete(nthCall("claude-sessions", 0), listReply(R"([{"id": "walk"}])"));
    EXPECT_FALSE(list.backgroundWalkInFlight());
    EXPECT_EQ(listModes(), (QStringList{"--fresh", "--fresh"}));
    EXPECT_FALSE(forcedReturned);
    helper.complete(nthCall("claude-sessions", 1), listReply(R"([{"id": "forced"}])"));
    EXPECT_TRUE(forcedReturned);
    EXPECT_EQ(listIds(), QStringList{"forced"});
    // Forced loads also check the hooks, unthrottled.
    EXPECT_EQ(callsOf("session-hooks-status"), 2);
}

TEST_F(SessionListLoading, repliesApplyInTheOrderOfTheirRequests) {
    list.claudeSessions.set({sessionRow(R"({"id": "shown"})")});
    list.loadClaudeSessions(true);  // fresh #0
    // Forced fetches are not background walks, so the second does not wait for the first and both
    // are open at once.
    list.loadClaudeSessions(true);  // fresh #1
    // nthCall counts claude-sessions calls alone, so the hooks checks that forced loads also send
    // do not shift these numbers.
    helper.complete(nthCall("claude-sessions", 1), listReply(R"([{"id": "newer"}])"));
    // The older reply and the older error arrive late: both are dropped.
    helper.complete(nthCall("claude-sessions", 0), listReply(R"([{"id": "older"}])"));
    EXPECT_EQ(listIds(), QStringList{"newer"});

    // Emptied so that "latest" must come from the next replies and not from rows already shown.
    list.claudeSessions.set({});
    list.loadClaudeSessions(true);  // fresh #2
    list.loadClaudeSessions(true);  // fresh #3
    helper.complete(nthCall("claude-sessions", 3), listReply(R"([{"id": "latest"}])"));
    helper.complete(nthCall("claude-sessions", 2), refusal(QStringLiteral("late failure")));
    EXPECT_EQ(listIds(), QStringList{"latest"});
    EXPECT_FALSE(list.claudeSessionsError.get());
}

TEST_F(SessionListLoading, aCompleteFreshReplyIsNeverDroppedForANewerQuickOne) {
    list.loadClaudeSessions(true);  // fresh #0, forced
    // The forced fetch has not answered and is no background walk, so this load finds an empty
    // list and sends a quick fetch of its own.
    list.loadClaudeSessions();      // quick #1: the list is still empty
    helper.complete(nthCall("claude-sessions", 1), listReply(R"([{"id": "quick"}])"));
    ASSERT_EQ(listIds(), QStringList{"quick"});
    // Request 0 is older than the applied request 1, but the order rule yields here: a complete
    // fresh answer holds more than a quick one, so it replaces the rows and sets the stamp.
    helper.complete(nthCall("claude-sessions", 0), listReply(R"([{"id": "fresh"}])"));
    EXPECT_EQ(listIds(), QStringList{"fresh"});
    EXPECT_EQ(list.freshStamp(), clock.now());

    // An older quick reply after a newer quick one is dropped.
    list.claudeSessions.set({});
    // The stamp is current, but an empty list calls for a quick fetch whatever the stamp says.
    list.loadClaudeSessions();  // quick
    list.loadClaudeSessions();  // quick
    // Call 2 is the walk that started after the quick answer, so the two quick fetches just sent
    // are calls 3 and 4.
    const qsizetype first = nthCall("claude-sessions", 3);
    const qsizetype second = nthCall("claude-sessions", 4);
    ASSERT_EQ(argumentsOf(first).at(1), QStringLiteral("--quick"));
    ASSERT_EQ(argumentsOf(second).at(1), QStringLiteral("--quick"));
    helper.complete(second, listReply(R"([{"id": "second"}])"));
    helper.complete(first, listReply(R"([{"id": "first"}])"));
    EXPECT_EQ(listIds(), QStringList{"second"});
}

TEST_F(SessionListLoading, theOpenSessionsQueuedCountReloadsTheChatQueueWhenItDisagrees) {
    list.openClaudeRow.set(sessionRow(R"({"id": "open", "queuedTurns": 1})"));
    chat.waiting = 1;
    list.loadClaudeSessions(true);
    // The reply says 2 and the chat has 1 waiting, so the queue is reloaded. The "@2" covers the
    // hooks check and this list fetch.
    helper.complete(latestCall("claude-sessions"), listReply(R"([{"id": "open", "queuedTurns": 2}])"));
    EXPECT_EQ(chat.calls, QStringList{"loadChatQueue@2"});
    // The open row itself is not replaced by the list's.
    EXPECT_EQ(list.openClaudeRow.get()->queuedTurns, 1);

    // Now the chat and the reply both say 2, so there is no reload although the open row still
    // says 1: the comparison is with the chat, not with the row.
    chat.waiting = 2;
    list.loadClaudeSessions(true);
    helper.complete(latestCall("claude-sessions"), listReply(R"([{"id": "open", "queuedTurns": 2}, {"id": "x"}])"));
    list.loadClaudeSessions(true);
    // The same session id under another provider is another session, so its count of 5 is not
    // compared with the open one's.
    helper.complete(latestCall("claude-sessions"), listReply(R"([{"id": "open", "provider": "codex", "queuedTurns": 5}])"));
    EXPECT_EQ(chat.calls, QStringList{"loadChatQueue@2"});
}

TEST_F(SessionListLoading, theModelHydratesWhenItStartsBackgroundWorkAndNotOtherwise) {
    writeCache(600, R"([{"id": "cached"}])");
    // The cache file is there, but a model that starts no background work leaves the list empty.
    EXPECT_TRUE(model(false).sessionList().claudeSessions->isEmpty());
    destroyModel();
    ControllerModel& started = model(true);
    ASSERT_EQ(started.sessionList().claudeSessions->size(), 1);
    EXPECT_EQ(started.sessionList().claudeSessions->at(0).id, QStringLiteral("claude:cached"));
    // Hydration alone sends no list request, even for a cache 600 s old; a walk needs a load.
    EXPECT_EQ(callsOf("claude-sessions"), 0);
}

}  // namespace
