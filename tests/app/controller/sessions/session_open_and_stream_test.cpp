// Opening a session (detail, chat, stream in that order), closing it, copying its kickstart, and
// the live feed's connection: events, refusals, reconnections and stale runs.
#include <gtest/gtest.h>

#include "session_fixture.h"
#include "support-app/printers.h"

namespace {

// Helper requests are numbered in the order they start, so opening rowA makes its detail request 0
// and its stream request 1, and the tests answer them by those numbers. Pauses between
// reconnections elapse through clock.advance().
class SessionOpening : public SessionStatesFixture {
protected:
    // Differs from rowB in both id and provider, so arguments or chat calls that mix up the two
    // sessions show at once.
    const ClaudeSession rowA = sessionRow(R"({"id": "aaaa", "provider": "claude"})");
    const ClaudeSession rowB = sessionRow(R"({"id": "bbbb", "provider": "codex"})");
    const ClaudeSession jobRow = sessionRow(R"({"id": "job1", "origin": "job", "jobLabel": "Nightly"})");

    // A stream can end as a successful result whose reason says why, or as a refusal(). The reason
    // decides what follows: done and http_404 are final, while closed, heartbeat_gap and
    // max_seconds lead to another run.
    static HelperResult streamEnd(const char* reason) {
        return ScriptedHelperRunner::success(JSONObject{{QStringLiteral("reason"), JSONValue(reason)}},
                                             QStringLiteral("Stream ended"));
    }
    // Counts every run started so far, finished and cancelled ones included, so a reconnection
    // shows as one more.
    qsizetype streamRuns() const { return callsOf(QStringLiteral("session-stream")); }
};

// The number after @ in a chat call matches the helper calls started by then: the reset comes at
// 0, before the detail, and the preparation at 1, between the detail and the stream. Moving a step
// changes these numbers.
TEST_F(SessionOpening, opensWithDetailThenChatThenStream) {
    // This note and the error below stand for leftovers of an earlier session, so the later checks
    // prove that opening clears them.
    core.copyNote.set(QStringLiteral("Copied"));
    detail.claudeSessionDetailError.set(QStringLiteral("old"));
    detail.openClaudeSession(rowA);
    EXPECT_EQ(subcommands(), (QStringList{"claude-session-detail", "session-stream"}));
    EXPECT_EQ(chat.calls, (QStringList{"resetSessionChat@0", "prepareSessionChat claude:aaaa@1"}));
    EXPECT_EQ(argumentsOf(0), (QStringList{"claude-session-detail", "--session", "aaaa", "--provider", "claude"}));
    EXPECT_FALSE(helper.request(0).timeoutSeconds);
    // With no event id known yet, the run asks for a seed; a reconnection that knows an id passes
    // --after instead.
    EXPECT_EQ(argumentsOf(1),
              (QStringList{"session-stream", "--provider", "claude", "--session", "aaaa", "--seed", "turn"}));
    EXPECT_FALSE(helper.request(1).timeoutSeconds);
    EXPECT_EQ(list.openClaudeRow.get()->id, rowA.id);
    EXPECT_TRUE(detail.claudeSessionDetailLoading.get());
    EXPECT_FALSE(detail.claudeSessionDetailError.get());
    EXPECT_FALSE(core.copyNote.get());
    EXPECT_TRUE(detail.claudeSessionRouteActive());

    helper.complete(0, detailsReply(R"({"title": "T", "turns": [{"text": "hello"}], "copyText": "  brief\n\n"})"));
    ASSERT_TRUE(detail.claudeSessionDetail.get());
    EXPECT_EQ(detail.claudeSessionDetail.get()->title, QStringLiteral("T"));
    EXPECT_FALSE(detail.claudeSessionDetailLoading.get());
}

// Requests 0 and 1 belong to A, 2 and 3 to B. Cancelling is not enough, because an answer can
// still arrive afterwards, so it must also be dropped when its session is no longer the open one.
TEST_F(SessionOpening, openingBWhileALoadsCancelsAAndNothingOfAReachesB) {
    detail.openClaudeSession(rowA);
    detail.openClaudeSession(rowB);
    EXPECT_TRUE(helper.isCancelled(0));  // A's detail
    EXPECT_TRUE(helper.isCancelled(1));  // A's stream
    // nthCall() counts from 0, so 1 means the second detail call, which is B's.
    const qsizetype detailB = nthCall("claude-session-detail", 1);
    ASSERT_EQ(argumentsOf(detailB), (QStringList{"claude-session-detail", "--session", "bbbb", "--provider", "codex"}));
    EXPECT_EQ(chat.calls, (QStringList{"resetSessionChat@0", "prepareSessionChat claude:aaaa@1", "resetSessionChat@2",
                                       "prepareSessionChat codex:bbbb@3"}));

    // The scripted runner still delivers A's answers after the cancel: none may land on B.
    helper.complete(0, detailsReply(R"({"turns": [{"text": "from A"}]})"));
    helper.sendProgress(1, QStringLiteral(R"({"kind":"status","seq":1,"agent_state":"running"})"));
    // For the open session this reason would create a feed with a fallback reason, so an empty
    // feed shows that the end of A's stream was ignored.
    helper.complete(1, streamEnd("http_404"));
    EXPECT_FALSE(detail.claudeSessionDetail.get());
    // B still waits for its own detail, so A's answer must not switch the indicator off.
    EXPECT_TRUE(detail.claudeSessionDetailLoading.get());
    EXPECT_FALSE(stream.sessionFeed.get());

    helper.complete(detailB, refusal(QStringLiteral("No local Codex transcript for this session.")));
    EXPECT_EQ(detail.claudeSessionDetailError.get(), QStringLiteral("No local Codex transcript for this session."));
    EXPECT_FALSE(detail.claudeSessionDetailLoading.get());
}

// A reply can succeed and still be unusable: a title with an empty turns list and no copyText
// counts as unreadable. The kickstart test below accepts a reply with copyText and no turns.
TEST_F(SessionOpening, anUnreadableDetailSaysSo) {
    detail.openClaudeSession(rowA);
    helper.complete(0, detailsReply(R"({"title": "T", "turns": []})"));
    EXPECT_EQ(detail.claudeSessionDetailError.get(), SessionDetailState::unreadableDetail);
    // Re-opening the row clears the error and loads again.
    detail.openClaudeSession(rowA);
    EXPECT_FALSE(detail.claudeSessionDetailError.get());
    EXPECT_EQ(callsOf("claude-session-detail"), 2);
}

// A's feed is made live first so that its removal can be seen. The job row opens the route but
// starts no detail, no stream and no chat preparation: the call count stays at 2 and the last chat
// call is the reset.
TEST_F(SessionOpening, aScheduledJobRowStopsTheStreamAndRunsNothing) {
    detail.openClaudeSession(rowA);
    helper.sendProgress(1, QStringLiteral(R"({"kind":"status","seq":1,"agent_state":"running"})"));
    ASSERT_TRUE(stream.sessionFeed.get());
    core.copyNote.set(QStringLiteral("note"));
    detail.openClaudeSession(jobRow);
    EXPECT_EQ(helper.callCount(), 2);
    EXPECT_TRUE(helper.isCancelled(1));
    EXPECT_FALSE(stream.sessionFeed.get());
    EXPECT_FALSE(detail.claudeSessionDetailLoading.get());
    EXPECT_FALSE(detail.claudeSessionDetail.get());
    EXPECT_FALSE(core.copyNote.get());
    EXPECT_TRUE(detail.claudeSessionRouteActive());
    EXPECT_EQ(chat.calls.last(), QStringLiteral("resetSessionChat@2"));
}

TEST_F(SessionOpening, closingClearsEverythingAndLateAnswersWriteNothing) {
    detail.openClaudeSession(rowA);
    detail.closeClaudeSession();
    EXPECT_FALSE(detail.claudeSessionRouteActive());
    EXPECT_FALSE(list.openClaudeRow.get());
    EXPECT_EQ(chat.calls.last(), QStringLiteral("resetSessionChat@2"));
    helper.complete(0, detailsReply(R"({"turns": [{"text": "late"}]})"));
    // While a session is open, closed leads to a new run 2 seconds later, so the 10 seconds below
    // prove that closing left no reconnection behind.
    helper.complete(1, streamEnd("closed"));
    EXPECT_FALSE(detail.claudeSessionRouteActive());
    EXPECT_FALSE(stream.sessionFeed.get());
    clock.advance(10);
    EXPECT_EQ(helper.callCount(), 2);

    // An error alone keeps the route; closing with nothing open starts nothing.
    detail.claudeSessionDetailError.set(QStringLiteral("e"));
    EXPECT_TRUE(detail.claudeSessionRouteActive());
    detail.closeClaudeSession();
    EXPECT_FALSE(detail.claudeSessionRouteActive());
    EXPECT_EQ(helper.callCount(), 2);
}

TEST_F(SessionOpening, copiesTheTrimmedKickstartOrSaysThereIsNothing) {
    detail.copyClaudeSession();
    EXPECT_EQ(core.copyNote.get(), QStringLiteral("Nothing to copy"));
    detail.openClaudeSession(rowA);
    // Blank text trims to nothing, so it gets the same note as having no session open, and the
    // clipboard is not written at all.
    helper.complete(0, detailsReply(R"({"turns": [{"text": "t"}], "copyText": " \n "})"));
    detail.copyClaudeSession();
    EXPECT_EQ(core.copyNote.get(), QStringLiteral("Nothing to copy"));
    EXPECT_TRUE(desktop.clipboard.copies.isEmpty());

    detail.openClaudeSession(rowA);
    helper.complete(nthCall("claude-session-detail", 1),
                    detailsReply(R"({"copyText": "\n\nKickstart:\n  keep inner  \n\n"})"));
    detail.copyClaudeSession();
    // Trimming touches the two ends only: the line break and the two spaces before "keep inner"
    // stay.
    EXPECT_EQ(desktop.clipboard.copies, QStringList{"Kickstart:\n  keep inner"});
    EXPECT_EQ(core.copyNote.get(), QStringLiteral("Copied kickstart for another agent"));
}

TEST_F(SessionOpening, eventsFoldIntoTheFeedAndPlainTextChangesNothing) {
    detail.openClaudeSession(rowA);
    EXPECT_FALSE(stream.sessionFeed.get());
    // Plain progress text must not create a feed, or the session would seem connected before its
    // first event.
    helper.sendProgress(1, QStringLiteral("Connecting to the server"));
    EXPECT_FALSE(stream.sessionFeed.get());
    helper.sendProgress(1, QStringLiteral(R"({"kind":"prompt","seq":1,"id":"1.0","text":"fix it"})"));
    helper.sendProgress(1, QStringLiteral(R"({"kind":"tool","seq":2,"id":"2.0","verb":"read","target":"a.cpp"})"));
    ASSERT_TRUE(stream.sessionFeed.get());
    const SessionLiveFeed& feed = *stream.sessionFeed.get();
    EXPECT_TRUE(feed.connected);
    EXPECT_EQ(feed.prompt, QStringLiteral("fix it"));
    EXPECT_EQ(feed.tools.at(0).line(), QStringLiteral("Read a.cpp"));
    // The newest id is kept because a reconnection sends it as --after.
    EXPECT_EQ(feed.lastID, QStringLiteral("2.0"));
}

TEST_F(SessionOpening, aRefusedStreamStopsWithItsReason) {
    detail.openClaudeSession(rowA);
    helper.complete(1, streamEnd("http_404"));
    ASSERT_TRUE(stream.sessionFeed.get());
    EXPECT_FALSE(stream.sessionFeed.get()->connected);
    EXPECT_EQ(stream.sessionFeed.get()->fallbackReason, QStringLiteral("http_404"));
    // Far longer than the first pause of 2 seconds, so a retry would have shown by now.
    clock.advance(60);
    EXPECT_EQ(streamRuns(), 1);
}

// One first run and three retries make four. Each run here fails at once, so the last retry starts
// 2 + 4 + 8 = 14 seconds after the first failure.
TEST_F(SessionOpening, fourFailingRunsTwoFourAndEightSecondsApartEndStreamLost) {
    detail.openClaudeSession(rowA);
    for (double pause : {2.0, 4.0, 8.0}) {
        const qsizetype runs = streamRuns();
        helper.complete(latestCall("session-stream"), refusal(QStringLiteral("Server stopped")));
        EXPECT_EQ(stream.sessionFeed.get()->fallbackReason, QStringLiteral("reconnecting"));
        // Stops a hundredth of a second short and then crosses the mark, so a pause that is too
        // short fails as well as one that is too long.
        clock.advance(pause - 0.01);
        EXPECT_EQ(streamRuns(), runs) << pause;
        clock.advance(0.01);
        EXPECT_EQ(streamRuns(), runs + 1) << pause;
        // No event carried an id: every run seeds again.
        EXPECT_EQ(argumentsOf(latestCall("session-stream")).mid(5), (QStringList{"--seed", "turn"}));
    }
    // The fourth failure finds no pause left, so the reason turns from reconnecting into
    // stream_lost and nothing more is scheduled.
    helper.complete(latestCall("session-stream"), refusal(QStringLiteral("Server stopped")));
    EXPECT_EQ(stream.sessionFeed.get()->fallbackReason, QStringLiteral("stream_lost"));
    EXPECT_FALSE(stream.sessionFeed.get()->connected);
    clock.advance(100);
    EXPECT_EQ(streamRuns(), 4);
}

// Live events between two failures do not restore the retries: the second run delivers one, yet
// the next pauses are 4 and 8 seconds and the fourth end is final.
TEST_F(SessionOpening, reconnectionsResumeAfterTheNewestIdAndAreNeverGivenBack) {
    detail.openClaudeSession(rowA);
    helper.sendProgress(1, QStringLiteral(R"({"kind":"status","seq":1,"id":"10.1","agent_state":"running"})"));
    // A heartbeat without an id must not erase the known one: the next run still resumes after
    // 10.1.
    helper.sendProgress(1, QStringLiteral(R"({"kind":"heartbeat","seq":2})"));
    helper.complete(1, streamEnd("heartbeat_gap"));
    clock.advance(2);
    // mid(5) skips the subcommand, the provider and the session, leaving only where the run
    // starts.
    EXPECT_EQ(argumentsOf(latestCall("session-stream")).mid(5), (QStringList{"--after", "10.1"}));
    // Events of the new run make the feed live again.
    helper.sendProgress(latestCall("session-stream"), QStringLiteral(R"({"kind":"status","seq":3,"id":"10.3"})"));
    EXPECT_TRUE(stream.sessionFeed.get()->connected);
    EXPECT_FALSE(stream.sessionFeed.get()->fallbackReason);
    helper.complete(latestCall("session-stream"), streamEnd("max_seconds"));
    clock.advance(4);
    EXPECT_EQ(argumentsOf(latestCall("session-stream")).mid(5), (QStringList{"--after", "10.3"}));
    helper.complete(latestCall("session-stream"), ScriptedHelperRunner::success());  // no reason: "closed"
    clock.advance(8);
    ASSERT_EQ(streamRuns(), 4);
    helper.complete(latestCall("session-stream"), streamEnd("closed"));
    EXPECT_EQ(stream.sessionFeed.get()->fallbackReason, QStringLiteral("stream_lost"));
    // The event 10.3 had no agent_state, so the value from the first event stays, even after the
    // stream is lost.
    EXPECT_EQ(stream.sessionFeed.get()->agentState, QStringLiteral("running"));
}

TEST_F(SessionOpening, aFinishedStreamKeepsItsLastStateAndDoesNotReconnect) {
    detail.openClaudeSession(rowA);
    helper.sendProgress(1, QStringLiteral(R"({"kind":"status","seq":1,"agent_state":"idle","last_reply":"ok"})"));
    // Unlike the other endings, done leaves the feed connected and without a fallback reason, so
    // the last state is still shown as valid.
    helper.complete(1, streamEnd("done"));
    EXPECT_TRUE(stream.sessionFeed.get()->connected);
    EXPECT_FALSE(stream.sessionFeed.get()->fallbackReason);
    clock.advance(30);
    EXPECT_EQ(streamRuns(), 1);
}

// A's retry is 2 seconds away when B opens. Two runs in all are A's first and B's first; a third
// would be A's retry coming through and feeding the wrong session.
TEST_F(SessionOpening, aRetryPendingForAnotherSessionNeverRuns) {
    detail.openClaudeSession(rowA);
    helper.complete(1, streamEnd("closed"));
    EXPECT_EQ(stream.sessionFeed.get()->fallbackReason, QStringLiteral("reconnecting"));
    detail.openClaudeSession(rowB);
    EXPECT_FALSE(stream.sessionFeed.get());
    clock.advance(2);
    EXPECT_EQ(streamRuns(), 2);
    EXPECT_EQ(argumentsOf(latestCall("session-stream")).at(4), QStringLiteral("bbbb"));
}

}  // namespace
