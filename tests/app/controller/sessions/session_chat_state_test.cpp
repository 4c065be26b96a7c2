// The open session's chat on the scripted helper and the manual clock: the gate, resuming a stored
// turn, the probe's caution, the draft's limit, where the binding comes from, the re-attach, the
// poll's cadence and its ceilings, and the send guard across sessions.
#include <QFile>
#include <gtest/gtest.h>

#include "session_chat_fixture.h"
#include "support-app/printers.h"

namespace {

// Covers the gate from two sides: which providers the server names, and whether it has the feature
// switched on.
TEST_F(SessionChatTest, gateSaysWhyASessionCannotBeContinued) {
    // An empty provider list still admits "claude" and "cursor" but not "local". A filled list is
    // taken literally, including case, so "Claude" does not admit "claude". A server that does not
    // say whether attaching is enabled gets the update sentence even when it lists the provider,
    // and one that says no gets the sentence for threads being off.
    const struct {
        QStringList providers;
        std::optional<bool> enabled;
        const char* provider;
        std::optional<QString> message;
    } gateRows[] = {
        {{}, true, "claude", std::nullopt},
        {{}, true, "cursor", std::nullopt},
        {{}, true, "local", QStringLiteral("Continue is not available for local sessions.")},
        {{"codex"}, true, "claude", QStringLiteral("Continue is not available for claude sessions.")},
        {{"Claude"}, true, "claude", QStringLiteral("Continue is not available for claude sessions.")},
        {{"claude"}, std::nullopt, "claude", SessionChatState::updateServerSentence},
        {{}, false, "codex", SessionChatState::threadsOffSentence},
    };
    for (const auto& row : gateRows) {
        // Sets both fields for each row, so no row inherits the setting of the one before.
        allowThreads(row.providers, row.enabled);
        EXPECT_EQ(chat().sessionChatGateMessage(chatRow("s1", row.provider)), row.message) << row.provider;
    }
}

TEST_F(SessionChatTest, aGatedSessionNeitherProbesNorResumes) {
    allowThreads({}, false);
    const ClaudeSession row = chatRow("s1");
    // Ten seconds old, so this turn would be resumed if the gate were open.
    storePendingTurn(row, nowSeconds() - 10);
    open(row);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-attachability")), 0);
    EXPECT_TRUE(chat().chatMessages.get().isEmpty());
    // A closed gate leaves the record stored, so the turn is not lost by opening its session at
    // such a time.
    EXPECT_TRUE(preferences.dataValue(SessionChatContext::pendingTurnKey));
}

TEST_F(SessionChatTest, aStoredTurnIsResumedUnderTheCeilingAndClearedAtIt) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    // Half a second under the limit of 1,320 s, so the turn still counts as alive.
    storePendingTurn(row, nowSeconds() - 1319.5);
    open(row);
    // The stored prompt becomes the chat's first line, and polling starts without a new send.
    ASSERT_EQ(chat().chatMessages.get().size(), 1);
    EXPECT_EQ(chat().chatMessages.get().first().text, QStringLiteral("hello"));
    EXPECT_TRUE(chat().chatPolling.get());
    ASSERT_TRUE(chat().chatPendingTurn());

    // Another session's opening leaves the record alone; its own, at 1,320 s, removes it.
    open(chatRow("other"));
    EXPECT_TRUE(preferences.dataValue(SessionChatContext::pendingTurnKey));
    // Exactly 1,320 s is already too old to resume. The poll treats the same age differently: a
    // turn resumed earlier still gets a pass at 1,320 s.
    storePendingTurn(row, nowSeconds() - 1320);
    open(row);
    EXPECT_TRUE(chat().chatMessages.get().isEmpty());
    EXPECT_FALSE(chat().chatPolling.get());
    EXPECT_FALSE(preferences.dataValue(SessionChatContext::pendingTurnKey));
}

// When the probe fails, nobody knows whether the thread is in use, so the send stops and asks
// first. The attach count shows that nothing goes out before the confirmation.
TEST_F(SessionChatTest, aFailedProbeMakesTheNextSendAskOnce) {
    allowThreads();
    open(chatRow("s1"));
    answer(QStringLiteral("session-chat-attachability"), refusal(QStringLiteral("Server stopped")));
    EXPECT_EQ(chat().chatRefusal.get(), QStringLiteral("Server stopped"));
    type(QStringLiteral("go on"));
    chat().sendChatMessage();
    EXPECT_TRUE(chat().chatCautionPending.get());
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-attach")), 0);
    chat().cancelChatCaution();
    // The draft survived the cancelled question, so the same text can be sent again without typing
    // it.
    chat().sendChatMessage();
    EXPECT_TRUE(chat().chatCautionPending.get()) << "a cancelled caution asks again";
    // Confirming carries on with the held send; no second call to `sendChatMessage` is needed.
    chat().confirmChatCaution();
    EXPECT_FALSE(chat().chatCautionPending.get());
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-attach")), 1);
}

TEST_F(SessionChatTest, theLimitCountsGraphemesNotCodeUnits) {
    allowThreads();
    open(chatRow("s1"));
    answerProbe();
    // Each "e" with two combining marks is one character for the user but three code units.
    const QString grapheme = QStringLiteral("e\u0301\u0323");
    // 32,001 graphemes are 96,003 code units, one grapheme too many.
    type(grapheme.repeated(32001));
    chat().sendChatMessage();
    EXPECT_EQ(chat().chatRefusal.get(), SessionChatState::tooLongSentence);
    EXPECT_FALSE(chat().chatSending.get());
    // The refused text stays in the draft whole and is not cut down to the limit.
    EXPECT_EQ(chat().chatDraft.get().size(), 3 * 32001);

    // 32,000 graphemes pass although they are 96,000 code units long. A limit on code units would
    // refuse them.
    type(grapheme.repeated(32000));
    chat().sendChatMessage();
    EXPECT_TRUE(chat().chatSending.get());
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-attach")), 1);
}

TEST_F(SessionChatTest, aSendRecordsThePendingTurnAndPutsThePromptOnStandardInputOnly) {
    allowThreads();
    // The spaces and the line break around the text are there to be trimmed.
    sendThroughAttach(chatRow("s1"), QStringLiteral("  secret plan \n"));
    const qsizetype send = latestCall(QStringLiteral("session-chat-send"));
    ASSERT_GE(send, 0);
    EXPECT_EQ(helper.request(send).standardInput, QByteArray("secret plan"));
    // A process's arguments can be listed by other processes on the machine, which is why the
    // prompt must not be among them.
    EXPECT_FALSE(helper.request(send).arguments.join(QLatin1Char(' ')).contains(QStringLiteral("secret")));
    EXPECT_EQ(argumentAfter(send, QStringLiteral("--binding-id")), QStringLiteral("bind-1"));
    EXPECT_EQ(argumentAfter(send, QStringLiteral("--epoch")), QStringLiteral("4"));
    const QString clientTurnId = argumentAfter(send, QStringLiteral("--client-turn-id"));
    // The id is an upper-case UUID without braces: 32 hex digits and 4 hyphens make 36 characters.
    EXPECT_EQ(clientTurnId, clientTurnId.toUpper());
    EXPECT_EQ(clientTurnId.size(), 36);
    EXPECT_TRUE(chat().chatDraft.get().isEmpty());

    // The send's call is still unanswered here, so this also shows that the turn is recorded
    // before its outcome is known.
    const std::optional<SessionChatPendingTurn> stored =
        SessionChatPendingTurn::decode(preferences.dataValue(SessionChatContext::pendingTurnKey).value_or(QByteArray()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->prompt, QStringLiteral("secret plan"));
    EXPECT_EQ(stored->clientTurnId, clientTurnId);
    // In Qt's permission flags 0x0070 holds the group's bits and 0x0007 those of others, so a zero
    // result leaves access to the owner alone.
    EXPECT_EQ(QFile(folder_.filePath(QStringLiteral("preferences.json"))).permissions() & 0x0077, 0)
        << "the preferences file is private to the user";
    // The prompt must not reach the log either.
    for (const QString& line : desktop.log.lines) EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
}

TEST_F(SessionChatTest, theBindingComesFromMemoryThenTheCacheAndIsReplacedWhenExpired) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    // The clock counts seconds and the expiry is in milliseconds. This one falls 100 s after the
    // start of the test.
    const double expiresAt = (nowSeconds() + 100) * 1000;
    open(row);
    answerProbe();
    type(QStringLiteral("one"));
    // Nothing held yet: the first send attaches, and the binding it gets is kept for the session.
    EXPECT_TRUE(chat().sessionBindings().isEmpty());
    chat().sendChatMessage();
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-attach")), 1);
    answerAttach("bind-1", expiresAt);
    EXPECT_TRUE(chat().sessionBindings().contains(row.providerSessionKey()));
    // A completed send leads to a second call that fetches the reply, and the send is unlocked
    // after that.
    answer(QStringLiteral("session-chat-send"), chatReply(R"({"state":"completed"})"));
    answer(QStringLiteral("session-chat-reply"), chatReply(R"({"reply":"done"})"));
    EXPECT_FALSE(chat().chatSending.get());
    EXPECT_EQ(chat().chatMessages.get().last().text, QStringLiteral("done"));

    // Memory: no attach.
    type(QStringLiteral("two"));
    chat().sendChatMessage();
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-attach")), 1);
    answer(QStringLiteral("session-chat-send"), chatReply(R"({"state":"completed"})"));
    // An empty reply still ends the turn, with a fixed sentence in place of the answer.
    answer(QStringLiteral("session-chat-reply"), chatReply(R"({"reply":""})"));
    EXPECT_EQ(chat().chatMessages.get().last().text, SessionChatState::completedSentence);

    // Reopened: the cache, still no attach.
    open(row);
    answerProbe();
    type(QStringLiteral("three"));
    chat().sendChatMessage();
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-attach")), 1);
    EXPECT_EQ(argumentAfter(latestCall(QStringLiteral("session-chat-send")), QStringLiteral("--binding-id")),
              QStringLiteral("bind-1"));
    answer(QStringLiteral("session-chat-send"), chatReply(R"({"state":"ambiguous"})"));
    EXPECT_EQ(chat().chatRefusal.get(), SessionChatState::ambiguousSentence);

    // Expired in memory and in the cache: a new attach before the turn is recorded.
    clock.advance(100);
    type(QStringLiteral("four"));
    chat().sendChatMessage();
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-attach")), 2);
    // The expired entry leaves the cache before the new attach is answered, so a failed attach
    // could not bring it back.
    EXPECT_FALSE(chat().sessionBindings().contains(row.providerSessionKey()));
    answerAttach("bind-2");
    EXPECT_EQ(argumentAfter(latestCall(QStringLiteral("session-chat-send")), QStringLiteral("--binding-id")),
              QStringLiteral("bind-2"));
}

// A binding can expire on the server before its stated time. The chat then attaches again and
// resends without the user, but once only, or a server that keeps refusing would cause an endless
// loop.
TEST_F(SessionChatTest, aStaleBindingIsReplacedOnceAndTheSameTurnSentAgain) {
    allowThreads();
    sendThroughAttach(chatRow("s1"), QStringLiteral("hi"));
    const QString firstId = argumentAfter(latestCall(QStringLiteral("session-chat-send")), QStringLiteral("--client-turn-id"));
    answer(QStringLiteral("session-chat-send"),
           chatReply(R"({"state":"refused","reason":"binding_expired","reasonCopy":"Gone."})"));
    // The attach answered here was made by the refusal itself.
    answerAttach("bind-2");
    const qsizetype resend = latestCall(QStringLiteral("session-chat-send"));
    // The id is kept, so the resend is the same turn and not a second message.
    EXPECT_EQ(argumentAfter(resend, QStringLiteral("--client-turn-id")), firstId);
    EXPECT_EQ(argumentAfter(resend, QStringLiteral("--binding-id")), QStringLiteral("bind-2"));
    EXPECT_TRUE(chat().chatSending.get());

    answer(QStringLiteral("session-chat-send"),
           chatReply(R"({"state":"refused","reason":"binding_expired","reasonCopy":"Gone again."})"));
    // Two attaches in all: the first one and the single replacement. The second refusal makes none
    // and shows its own copy instead.
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-attach")), 2);
    EXPECT_EQ(chat().chatRefusal.get(), QStringLiteral("Gone again."));
    EXPECT_FALSE(chat().chatPendingTurn());
    EXPECT_FALSE(chat().chatSending.get());
}

TEST_F(SessionChatTest, refusalsSetTheirTexts) {
    allowThreads();
    // Each row gives the reply, the extra text under the refusal, whether Retry and Fork are
    // offered, and whether the turn stays pending. A "native_target_busy" answer to a send ends as
    // a refusal here, while the same reason on an attach queues the message in
    // aBusyAttachParksTheMessage.
    const struct {
        QByteArray reply;
        std::optional<QString> supplement;
        bool retry;
        bool fork;
        bool keepsTurn;
    } refusalRows[] = {
        {R"({"state":"refused","reason":"native_turn_in_progress","reasonCopy":"Busy."})", std::nullopt, true, false, true},
        {R"({"state":"refused","reason":"native_target_busy","reasonCopy":"Or Fork it."})",
         QStringLiteral("It frees itself within 30 minutes. Detaching is not available in Control yet."), false, true, false},
        {R"({"state":"refused","reason":"native_target_fenced","reasonCopy":"Fenced."})",
         QStringLiteral("Fences can be released from the Fences card in this panel."), false, false, false},
        {R"({"state":"refused","reason":"native_thread_changed","reasonCopy":"Changed.","revision":"r9"})",
         std::nullopt, false, false, true},
    };
    for (const auto& row : refusalRows) {
        // A kept turn would be resumed on reopening and block the next send.
        preferences.remove(SessionChatContext::pendingTurnKey);
        sendThroughAttach(chatRow("s1"), QStringLiteral("hi"));
        answer(QStringLiteral("session-chat-send"), chatReply(row.reply));
        EXPECT_EQ(chat().chatSupplement.get(), row.supplement) << row.reply.constData();
        EXPECT_EQ(chat().chatRetryAvailable.get(), row.retry) << row.reply.constData();
        EXPECT_EQ(chat().chatForkAvailable.get(), row.fork) << row.reply.constData();
        // A turn in progress and a changed thread keep the turn, since Retry and continuing anyway
        // both need it. The other two reasons drop it.
        EXPECT_EQ(chat().chatPendingTurn().has_value(), row.keepsTurn) << row.reply.constData();
        EXPECT_FALSE(chat().chatSending.get());
    }
    // This and what follows use the state left by the last row, so the "native_thread_changed" row
    // has to stay at the end of the table.
    EXPECT_EQ(chat().chatChangedRevision.get(), QStringLiteral("r9"));
    chat().continueChatAnyway();
    // Continuing resends with the revision the user was told about, and clears it so that it
    // serves for this one send.
    EXPECT_EQ(argumentAfter(latestCall(QStringLiteral("session-chat-send")), QStringLiteral("--acknowledged-revision")),
              QStringLiteral("r9"));
    EXPECT_EQ(chat().chatChangedRevision.get(), std::nullopt);
}

TEST_F(SessionChatTest, thePollRunsEveryTwoThenTenSecondsAndStillPollsAtTheCeiling) {
    allowThreads();
    sendThroughAttach(chatRow("s1"), QStringLiteral("hi"));
    // A queued turn unlocks the send and hands over to the poll, which asks for the turn's state
    // from then on.
    answer(QStringLiteral("session-chat-send"), chatReply(R"({"state":"queued"})"));
    EXPECT_TRUE(chat().chatPolling.get());
    EXPECT_FALSE(chat().chatSending.get());
    const QString turnCall = QStringLiteral("session-chat-turn");
    EXPECT_EQ(callsOf(turnCall), 0) << "the first pass waits one interval";
    // 1.9 s and then 0.1 s pin the first pass to exactly 2 s.
    clock.advance(1.9);
    EXPECT_EQ(callsOf(turnCall), 0);
    clock.advance(0.1);
    EXPECT_EQ(callsOf(turnCall), 1);
    answer(turnCall, chatReply(R"({"state":"pending","http":200})"));
    clock.advance(2);
    EXPECT_EQ(callsOf(turnCall), 2);
    answer(turnCall, chatReply(R"({"state":"pending","http":200})"));
    // The age is 2 + 2 + 27 = 31 s. The pass that falls due at 6 s stays unanswered until then.
    clock.advance(27);  // the turn is 31 s old at the next scheduling
    qsizetype passes = callsOf(turnCall);
    answer(turnCall, chatReply(R"({"state":"pending","http":200})"));
    // The wait runs from the answer at 31 s and is now 10 s long: nothing at 40.9 s, the next pass
    // at 41 s.
    clock.advance(9.9);
    EXPECT_EQ(callsOf(turnCall), passes);
    clock.advance(0.1);
    EXPECT_EQ(callsOf(turnCall), passes + 1);

}

TEST_F(SessionChatTest, aResumedTurnStillPollsAtTheCeilingAndStopsPastIt) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    // A turn of 1,310 s is under the limit and is resumed, with its age counted from when it was
    // sent and not from this opening.
    storePendingTurn(row, nowSeconds() - 1310);
    open(row);
    const QString turnCall = QStringLiteral("session-chat-turn");
    clock.advance(9.9);
    EXPECT_EQ(callsOf(turnCall), 0) << "an old turn waits the long interval";
    clock.advance(0.1);
    ASSERT_EQ(callsOf(turnCall), 1) << "age 1,320 s still polls";
    EXPECT_EQ(argumentAfter(latestCall(turnCall), QStringLiteral("--client-turn-id")),
              QStringLiteral("C0FFEE00-0000-4000-8000-000000000001"));
    // Answered at exactly 1,320 s, which still schedules another pass.
    answer(turnCall, chatReply(R"({"state":"pending","http":200})"));
    EXPECT_TRUE(chat().chatPolling.get());
    clock.advance(10);
    // The pass at 1,330 s is made even though the turn is past the ceiling; the age is judged when
    // its answer comes in, and a pending answer then ends the poll.
    EXPECT_EQ(callsOf(turnCall), 2);
    answer(turnCall, chatReply(R"({"state":"pending","http":200})"));
    EXPECT_FALSE(chat().chatPolling.get());
    // The ceiling ends as a line in the chat with the record removed. Five unanswered passes show
    // the same sentence as a refusal and keep the record for a retry.
    EXPECT_EQ(chat().chatMessages.get().last().text, SessionChatState::ceilingSentence);
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);
    EXPECT_FALSE(preferences.dataValue(SessionChatContext::pendingTurnKey));
    // Long enough for six more passes at the long interval, so a timer left running would show.
    clock.advance(60);
    EXPECT_EQ(callsOf(turnCall), 2);
}

TEST_F(SessionChatTest, fiveUnansweredPassesOfferRetryWithTheSameTurn) {
    allowThreads();
    sendThroughAttach(chatRow("s1"), QStringLiteral("hi"));
    const QString firstId = argumentAfter(latestCall(QStringLiteral("session-chat-send")), QStringLiteral("--client-turn-id"));
    answer(QStringLiteral("session-chat-send"), chatReply(R"({"state":"queued"})"));
    const QString turnCall = QStringLiteral("session-chat-turn");
    // Failed runs and server errors count; a 404 neither counts nor resets; a real answer resets.
    const QList<HelperResult> passes{refusal(QStringLiteral("timed out")), chatReply(R"({"state":"pending","http":500})"),
                                     chatReply(R"({"state":"pending","http":200})"),
                                     chatReply(R"({"state":"pending","http":0})"),
                                     chatReply(R"({"state":"pending","http":404})"),
                                     refusal(QStringLiteral("x")), chatReply(R"({"state":"pending","http":502})"),
                                     refusal(QStringLiteral("y"))};
    for (const HelperResult& pass : passes) {
        // Nine passes take 18 s, so the turn stays young enough for the 2 s interval and each
        // advance brings one pass.
        clock.advance(2);
        answer(turnCall, pass);
        EXPECT_TRUE(chat().chatPolling.get());
    }
    clock.advance(2);
    answer(turnCall, refusal(QStringLiteral("z")));
    EXPECT_FALSE(chat().chatPolling.get());
    EXPECT_TRUE(chat().chatRetryAvailable.get());
    EXPECT_EQ(chat().chatRefusal.get(), SessionChatState::ceilingSentence);
    // Both the turn in memory and its stored record have to remain, as the retry sends them again.
    ASSERT_TRUE(chat().chatPendingTurn());
    EXPECT_TRUE(preferences.dataValue(SessionChatContext::pendingTurnKey));

    chat().retryChatTurn();
    // The same id again: the server may have received the first send, and a new id would make this
    // a second message.
    EXPECT_EQ(argumentAfter(latestCall(QStringLiteral("session-chat-send")), QStringLiteral("--client-turn-id")), firstId);
    EXPECT_FALSE(chat().chatRetryAvailable.get());
    answer(QStringLiteral("session-chat-send"), chatReply(R"({"state":"queued"})"));
    clock.advance(2);
    answer(turnCall, chatReply(R"({"state":"completed","http":200})"));
    // The completed state in the poll leads to the same reply call as a send that completes at
    // once.
    answer(QStringLiteral("session-chat-reply"), chatReply(R"({"reply":"Fixed."})"));
    EXPECT_EQ(chat().chatMessages.get().last().role, SessionChatMessage::Role::assistant);
    EXPECT_FALSE(chat().chatPolling.get());
    EXPECT_FALSE(preferences.dataValue(SessionChatContext::pendingTurnKey));
}

TEST_F(SessionChatTest, aRefusedTurnInThePollShowsItsCopyOrTheFallback) {
    allowThreads();
    sendThroughAttach(chatRow("s1"), QStringLiteral("hi"));
    answer(QStringLiteral("session-chat-send"), chatReply(R"({"state":"queued"})"));
    clock.advance(2);
    // The reply has no `reasonCopy`, so the fixed sentence takes its place. A refusal is final:
    // the poll stops and the turn is dropped.
    answer(QStringLiteral("session-chat-turn"), chatReply(R"({"state":"refused"})"));
    EXPECT_EQ(chat().chatRefusal.get(), SessionChatState::turnDidNotLandSentence);
    EXPECT_FALSE(chat().chatPolling.get());
    EXPECT_FALSE(chat().chatPendingTurn());
}

TEST_F(SessionChatTest, aSendEndingForAClosedSessionLeavesTheNextOnesSendAlone) {
    allowThreads();
    sendThroughAttach(chatRow("s1"), QStringLiteral("first"));
    // The call's index is kept so that this very send can be completed after the other session has
    // started its own.
    const qsizetype firstSend = latestCall(QStringLiteral("session-chat-send"));
    open(chatRow("s2"));
    answerProbe();
    type(QStringLiteral("second"));
    // Stops at its attach, so the lock seen below belongs to this second send.
    chat().sendChatMessage();
    EXPECT_TRUE(chat().chatSending.get());
    helper.complete(firstSend, chatReply(R"({"state":"queued"})"));
    EXPECT_TRUE(chat().chatSending.get()) << "the old send must not unlock this one";
    // "queued" would start the poll if the late answer were applied to the open session.
    EXPECT_FALSE(chat().chatPolling.get());
    // The second prompt has no line yet while its attach is open, and the late answer adds none.
    EXPECT_EQ(chat().chatMessages.get().size(), 0);
    // The first session's turn stays stored for its next opening... until the second one's send
    // replaces the one record.
    answerAttach("bind-s2");
    const std::optional<SessionChatPendingTurn> stored =
        SessionChatPendingTurn::decode(preferences.dataValue(SessionChatContext::pendingTurnKey).value_or(QByteArray()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->sessionId, QStringLiteral("s2"));
}

TEST_F(SessionChatTest, aResetCancelsThePollAndRenewsTheForkOperation) {
    allowThreads();
    sendThroughAttach(chatRow("s1"), QStringLiteral("hi"));
    answer(QStringLiteral("session-chat-send"), chatReply(R"({"state":"queued"})"));
    // Read before the close, to see that the fork operation gets a new id and does not carry the
    // old one into the next session.
    const QUuid before = chat().chatForkOperation();
    model().sessionDetail().closeClaudeSession();
    EXPECT_NE(chat().chatForkOperation(), before);
    EXPECT_FALSE(chat().chatPolling.get());
    EXPECT_FALSE(chat().chatPendingTurn());
    EXPECT_TRUE(preferences.dataValue(SessionChatContext::pendingTurnKey)) << "the stored turn survives a reset";
    // The first pass was due after 2 s, so 30 s would be enough to reveal a timer that the reset
    // did not cancel.
    clock.advance(30);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-turn")), 0);
}

// A busy thread does not forbid sending, as a message can wait in a queue. The probe's answer is
// therefore shown as a hint and not as a refusal.
TEST_F(SessionChatTest, aBusyProbeShowsTheParkHintAndNoRefusal) {
    allowThreads();
    open(chatRow("s1", "codex"));
    answerProbe(R"({"state":"ok","attachable":false,"reason":"native_target_busy","reasonCopy":"Busy."})");
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);
    EXPECT_EQ(chat().chatParkHint.get(),
              QStringLiteral("Working right now. A message you send joins the Codex app's queue for this thread."));
    // The reason is kept along with the hint.
    EXPECT_EQ(chat().chatParkReason(), QStringLiteral("native_target_busy"));

    open(chatRow("s2"));
    // A missing route says nothing about the thread, so there is no verdict, only the request to
    // update the server.
    answerProbe(R"({"state":"route_absent"})");
    EXPECT_EQ(chat().chatRefusal.get(), SessionChatState::updateServerSentence);
    EXPECT_FALSE(chat().chatVerdict.get());
}

TEST_F(SessionChatTest, aForkOpensTheChildAndAStaleForkChangesNothing) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    open(row);
    answerProbe();
    type(QStringLiteral("  fork me "));
    chat().forkChatThread();
    EXPECT_TRUE(chat().chatForking.get());
    // The index is kept to complete this fork later, when a second session is open.
    const qsizetype fork = latestCall(QStringLiteral("session-chat-fork"));
    EXPECT_EQ(helper.request(fork).standardInput, QByteArray("fork me"));
    EXPECT_EQ(helper.request(fork).timeoutSeconds, 310);

    // Opening another session makes the fork stale: its late answer applies nothing.
    open(chatRow("s2"));
    EXPECT_FALSE(chat().chatForking.get());
    // A refusal would leave its text in the chat if it were applied, so an empty refusal shows
    // that the answer was dropped.
    helper.complete(fork, chatReply(R"({"state":"refused","reasonCopy":"No."})"));
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);

    open(row);
    answerProbe();
    type(QStringLiteral("again"));
    chat().forkChatThread();
    // The row is forked again from the start, because the first fork ended with the session it
    // belonged to.
    answer(QStringLiteral("session-chat-fork"),
           chatReply(R"({"state":"forked","forkSession":{"id":"child","provider":"claude"}})"));
    EXPECT_EQ(chat().chatMessages.get().last().text,
              QStringLiteral("Copied into a new thread. Your original is untouched. Opening the new session."));
    EXPECT_TRUE(chat().chatDraft.get().isEmpty());
    // The list comes back empty, so the child that opens has to be built from the fork's own
    // answer. The row's id joins provider and session: "claude" and "child" give "claude:child".
    answer(QStringLiteral("claude-sessions"), chatReply(R"({"sessions":[]})"));
    ASSERT_TRUE(model().sessionList().openClaudeRow.get());
    EXPECT_EQ(model().sessionList().openClaudeRow.get()->id, QStringLiteral("claude:child"));
    EXPECT_FALSE(chat().chatForking.get());
}

TEST_F(SessionChatTest, aRefusalOnABusyThreadParksTheSameTurn) {
    allowThreads();
    sendThroughAttach(chatRow("s1"), QStringLiteral("later please"));
    const qsizetype send = latestCall(QStringLiteral("session-chat-send"));
    const QString clientTurnId = argumentAfter(send, QStringLiteral("--client-turn-id"));
    // This reason, unlike a plain refusal, moves the turn on to the queue without asking the user.
    answer(QStringLiteral("session-chat-send"),
           chatReply(R"({"state":"refused","reason":"native_thread_working","reasonCopy":"Working."})"));
    const qsizetype park = latestCall(QStringLiteral("session-chat-queue"));
    ASSERT_GE(park, 0);
    // Id and text are those of the refused send, so the queue holds the same turn and not a copy
    // under a new id.
    EXPECT_EQ(argumentAfter(park, QStringLiteral("--client-turn-id")), clientTurnId);
    EXPECT_EQ(helper.request(park).standardInput, QByteArray("later please"));
    // At position 1 the line leaves the number out; position 2 would read "Queued, 2 in line."
    answer(QStringLiteral("session-chat-queue"), chatReply(R"({"state":"parked","position":1})"));
    EXPECT_EQ(chat().chatMessages.get().last().text, QStringLiteral("Queued. It lands when this turn ends."));
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);
    // A parked turn belongs to the queue from here on, so neither the poll nor a later opening may
    // pick it up as pending.
    EXPECT_FALSE(chat().chatPendingTurn());
    EXPECT_FALSE(preferences.dataValue(SessionChatContext::pendingTurnKey));
    EXPECT_GE(latestCall(QStringLiteral("session-chat-queued")), 0);

    // The queue lists the parked message; its ticker stops once a load fails.
    answer(QStringLiteral("session-chat-queued"),
           chatReply(QByteArray(R"({"state":"listed","turns":[{"clientTurnId":")") + clientTurnId.toUtf8() +
                     R"(","position":0},{"clientTurnId":"X","status":"cancelled"}]})"));
    // Two turns were listed, but the cancelled one is left out.
    ASSERT_EQ(chat().chatQueuedTurns.get().size(), 1);
    EXPECT_EQ(chat().waitingQueuedTurns(), 1);
    const qsizetype loads = callsOf(QStringLiteral("session-chat-queued"));
    // The queue is loaded again every 15 s while its ticker runs.
    clock.advance(15);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-queued")), loads + 1);
    answer(QStringLiteral("session-chat-queued"), refusal(QStringLiteral("Server stopped")));
    EXPECT_EQ(chat().chatQueuedTurns.get().size(), 1) << "a failed load keeps what is shown";
    // Four more ticks would fit in 60 s. None comes, since the failed load stopped the ticker.
    clock.advance(60);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-queued")), loads + 1);
}

// Here the attach is refused, so there is no binding and no send call: the message goes from the
// draft straight to the queue.
TEST_F(SessionChatTest, aBusyAttachParksTheMessage) {
    allowThreads();
    open(chatRow("s1"));
    answerProbe();
    type(QStringLiteral("when free"));
    chat().sendChatMessage();
    answer(QStringLiteral("session-chat-attach"),
           chatReply(R"({"state":"refused","reason":"native_target_busy","reasonCopy":"Busy."})"));
    answer(QStringLiteral("session-chat-queue"), chatReply(R"({"state":"parked","position":2})"));
    const QList<SessionChatMessage> lines = chat().chatMessages.get();
    // The prompt gets its own line before the note about the queue, just as a sent message would.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text, QStringLiteral("when free"));
    EXPECT_EQ(lines[1].text, QStringLiteral("Queued, 2 in line. It lands when this turn ends."));
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);
    EXPECT_TRUE(chat().chatDraft.get().isEmpty());
}

TEST_F(SessionChatTest, refreshReloadsTheTranscriptAndClearsTheRefusalAndTheChangedRevision) {
    allowThreads();
    open(chatRow("s1"));
    answerProbe();
    // Both values are set by hand, as the refresh has to clear them whatever put them there.
    chat().chatRefusal.set(QStringLiteral("The turn was refused."));
    chat().chatChangedRevision.set(QStringLiteral("rev-9"));
    // Opening the row may have loaded the transcript already, so the refresh is measured as one
    // call more than before.
    const qsizetype details = callsOf(QStringLiteral("claude-session-detail"));
    chat().refreshChatTranscript();
    EXPECT_EQ(callsOf(QStringLiteral("claude-session-detail")), details + 1);
    EXPECT_EQ(argumentAfter(latestCall(QStringLiteral("claude-session-detail")), QStringLiteral("--session")),
              QStringLiteral("s1"));
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);
    EXPECT_EQ(chat().chatChangedRevision.get(), std::nullopt);
}

}  // namespace
