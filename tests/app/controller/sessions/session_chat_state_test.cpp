// The open session's chat on the scripted helper and the manual clock: the gate, resuming a stored
// turn, the probe's caution, the draft's limit, where the binding comes from, the re-attach, the
// poll's cadence and its ceilings, and the send guard across sessions.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "controller/sessions/session_chat_context.h"
#include "support-app/printers.h"

namespace {

class SessionChatTest : public ControllerFixture {
protected:
    SessionChatState& chat() { return model().sessionChat(); }

    void allowThreads(QStringList providers = {}, std::optional<bool> enabled = true) {
        ServerStatus status = model().core().status.get();
        status.threadAttachProviders = std::move(providers);
        status.threadAttachEnabled = enabled;
        model().core().status.set(status);
    }

    static ClaudeSession chatRow(const char* sessionId, const char* provider = "claude") {
        const QJsonObject object{{QStringLiteral("id"), QString::fromUtf8(sessionId)},
                                 {QStringLiteral("provider"), QString::fromUtf8(provider)}};
        return ClaudeSession::decode(JSONValue::fromJson(object)).value();
    }

    static HelperResult chatReply(const QByteArray& detailsJSON) {
        return ScriptedHelperRunner::success(
            *JSONValue::fromJson(QJsonDocument::fromJson(detailsJSON).object()).objectValue());
    }

    void open(const ClaudeSession& row) { model().sessionDetail().openClaudeSession(row); }

    void answerProbe(const QByteArray& details = R"({"state":"ok","attachable":true,"ownerCount":0})") {
        answer(QStringLiteral("session-chat-attachability"), chatReply(details));
    }

    void answerAttach(const char* bindingId = "bind-1", double expiresAt = 4e12) {
        answer(QStringLiteral("session-chat-attach"),
               chatReply(QByteArray(R"({"state":"attached","bindingId":")") + bindingId +
                         R"(","epoch":4,"boundTo":"target","expiresAt":)" + QByteArray::number(expiresAt, 'f', 0) +
                         "}"));
    }

    void type(const QString& text) { chat().chatDraft.set(text); }

    double nowSeconds() const { return clock.now().toMSecsSinceEpoch() / 1000.0; }

    QString argumentAfter(qsizetype call, const QString& option) const {
        const QStringList arguments = helper.request(call).arguments;
        const qsizetype at = arguments.indexOf(option);
        return at < 0 ? QString() : arguments.value(at + 1);
    }

    void storePendingTurn(const ClaudeSession& row, double sentAt, const QString& prompt = QStringLiteral("hello")) {
        const SessionChatPendingTurn turn{row.provider,    row.sessionId, QStringLiteral("bind-0"), 2,
                                          QStringLiteral("target"), QStringLiteral("C0FFEE00-0000-4000-8000-000000000001"),
                                          prompt, sentAt};
        preferences.setData(SessionChatContext::pendingTurnKey, turn.encode());
    }

    // Opens the row, answers its probe as attachable with no owner, and sends text through a new
    // attach; leaves the send's call open.
    void sendThroughAttach(const ClaudeSession& row, const QString& text) {
        open(row);
        answerProbe();
        type(text);
        const qsizetype attaches = callsOf(QStringLiteral("session-chat-attach"));
        chat().sendChatMessage();
        if (callsOf(QStringLiteral("session-chat-attach")) > attaches) answerAttach();
    }
};

TEST_F(SessionChatTest, aFreshModelHasAClosedEmptyPetCard) {
    EXPECT_FALSE(chat().petComposeTarget.get());
    EXPECT_EQ(chat().petComposeDraft.get(), QString());
    EXPECT_EQ(chat().petSendPhase.get(), PetSendPhase::idle());
    EXPECT_FALSE(chat().petSentText.get());
    EXPECT_FALSE(chat().petComposeHint.get());
    EXPECT_TRUE(chat().petQueuedTurns->isEmpty());
    EXPECT_FALSE(chat().petQueueNote.get());
    EXPECT_FALSE(chat().petExpandedTurnID.get());
    EXPECT_FALSE(chat().petEditingTurn.get());
    EXPECT_FALSE(chat().petComposeParkReason());
    EXPECT_EQ(chat().petDraftBeforeEdit(), QString());
    EXPECT_TRUE(chat().sessionBindings().isEmpty());
}

TEST_F(SessionChatTest, gateSaysWhyASessionCannotBeContinued) {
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
        allowThreads(row.providers, row.enabled);
        EXPECT_EQ(chat().sessionChatGateMessage(chatRow("s1", row.provider)), row.message) << row.provider;
    }
}

TEST_F(SessionChatTest, aGatedSessionNeitherProbesNorResumes) {
    allowThreads({}, false);
    const ClaudeSession row = chatRow("s1");
    storePendingTurn(row, nowSeconds() - 10);
    open(row);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-attachability")), 0);
    EXPECT_TRUE(chat().chatMessages.get().isEmpty());
    EXPECT_TRUE(preferences.dataValue(SessionChatContext::pendingTurnKey));
}

TEST_F(SessionChatTest, aStoredTurnIsResumedUnderTheCeilingAndClearedAtIt) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    storePendingTurn(row, nowSeconds() - 1319.5);
    open(row);
    ASSERT_EQ(chat().chatMessages.get().size(), 1);
    EXPECT_EQ(chat().chatMessages.get().first().text, QStringLiteral("hello"));
    EXPECT_TRUE(chat().chatPolling.get());
    ASSERT_TRUE(chat().chatPendingTurn());

    // Another session's opening leaves the record alone; its own, at 1,320 s, removes it.
    open(chatRow("other"));
    EXPECT_TRUE(preferences.dataValue(SessionChatContext::pendingTurnKey));
    storePendingTurn(row, nowSeconds() - 1320);
    open(row);
    EXPECT_TRUE(chat().chatMessages.get().isEmpty());
    EXPECT_FALSE(chat().chatPolling.get());
    EXPECT_FALSE(preferences.dataValue(SessionChatContext::pendingTurnKey));
}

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
    chat().sendChatMessage();
    EXPECT_TRUE(chat().chatCautionPending.get()) << "a cancelled caution asks again";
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
    type(grapheme.repeated(32001));
    chat().sendChatMessage();
    EXPECT_EQ(chat().chatRefusal.get(), SessionChatState::tooLongSentence);
    EXPECT_FALSE(chat().chatSending.get());
    EXPECT_EQ(chat().chatDraft.get().size(), 3 * 32001);

    type(grapheme.repeated(32000));
    chat().sendChatMessage();
    EXPECT_TRUE(chat().chatSending.get());
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-attach")), 1);
}

TEST_F(SessionChatTest, aSendRecordsThePendingTurnAndPutsThePromptOnStandardInputOnly) {
    allowThreads();
    sendThroughAttach(chatRow("s1"), QStringLiteral("  secret plan \n"));
    const qsizetype send = latestCall(QStringLiteral("session-chat-send"));
    ASSERT_GE(send, 0);
    EXPECT_EQ(helper.request(send).standardInput, QByteArray("secret plan"));
    EXPECT_FALSE(helper.request(send).arguments.join(QLatin1Char(' ')).contains(QStringLiteral("secret")));
    EXPECT_EQ(argumentAfter(send, QStringLiteral("--binding-id")), QStringLiteral("bind-1"));
    EXPECT_EQ(argumentAfter(send, QStringLiteral("--epoch")), QStringLiteral("4"));
    const QString clientTurnId = argumentAfter(send, QStringLiteral("--client-turn-id"));
    EXPECT_EQ(clientTurnId, clientTurnId.toUpper());
    EXPECT_EQ(clientTurnId.size(), 36);
    EXPECT_TRUE(chat().chatDraft.get().isEmpty());

    const std::optional<SessionChatPendingTurn> stored =
        SessionChatPendingTurn::decode(preferences.dataValue(SessionChatContext::pendingTurnKey).value_or(QByteArray()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->prompt, QStringLiteral("secret plan"));
    EXPECT_EQ(stored->clientTurnId, clientTurnId);
    EXPECT_EQ(QFile(folder_.filePath(QStringLiteral("preferences.json"))).permissions() & 0x0077, 0)
        << "the preferences file is private to the user";
    for (const QString& line : desktop.log.lines) EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
}

TEST_F(SessionChatTest, theBindingComesFromMemoryThenTheCacheAndIsReplacedWhenExpired) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    const double expiresAt = (nowSeconds() + 100) * 1000;
    open(row);
    answerProbe();
    type(QStringLiteral("one"));
    chat().sendChatMessage();
    answerAttach("bind-1", expiresAt);
    answer(QStringLiteral("session-chat-send"), chatReply(R"({"state":"completed"})"));
    answer(QStringLiteral("session-chat-reply"), chatReply(R"({"reply":"done"})"));
    EXPECT_FALSE(chat().chatSending.get());
    EXPECT_EQ(chat().chatMessages.get().last().text, QStringLiteral("done"));

    // Memory: no attach.
    type(QStringLiteral("two"));
    chat().sendChatMessage();
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-attach")), 1);
    answer(QStringLiteral("session-chat-send"), chatReply(R"({"state":"completed"})"));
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
    EXPECT_FALSE(chat().sessionBindings().contains(row.providerSessionKey()));
    answerAttach("bind-2");
    EXPECT_EQ(argumentAfter(latestCall(QStringLiteral("session-chat-send")), QStringLiteral("--binding-id")),
              QStringLiteral("bind-2"));
}

TEST_F(SessionChatTest, aStaleBindingIsReplacedOnceAndTheSameTurnSentAgain) {
    allowThreads();
    sendThroughAttach(chatRow("s1"), QStringLiteral("hi"));
    const QString firstId = argumentAfter(latestCall(QStringLiteral("session-chat-send")), QStringLiteral("--client-turn-id"));
    answer(QStringLiteral("session-chat-send"),
           chatReply(R"({"state":"refused","reason":"binding_expired","reasonCopy":"Gone."})"));
    answerAttach("bind-2");
    const qsizetype resend = latestCall(QStringLiteral("session-chat-send"));
    EXPECT_EQ(argumentAfter(resend, QStringLiteral("--client-turn-id")), firstId);
    EXPECT_EQ(argumentAfter(resend, QStringLiteral("--binding-id")), QStringLiteral("bind-2"));
    EXPECT_TRUE(chat().chatSending.get());

    answer(QStringLiteral("session-chat-send"),
           chatReply(R"({"state":"refused","reason":"binding_expired","reasonCopy":"Gone again."})"));
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-attach")), 2);
    EXPECT_EQ(chat().chatRefusal.get(), QStringLiteral("Gone again."));
    EXPECT_FALSE(chat().chatPendingTurn());
    EXPECT_FALSE(chat().chatSending.get());
}

TEST_F(SessionChatTest, refusalsSetTheirTexts) {
    allowThreads();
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
        EXPECT_EQ(chat().chatPendingTurn().has_value(), row.keepsTurn) << row.reply.constData();
        EXPECT_FALSE(chat().chatSending.get());
    }
    EXPECT_EQ(chat().chatChangedRevision.get(), QStringLiteral("r9"));
    chat().continueChatAnyway();
    EXPECT_EQ(argumentAfter(latestCall(QStringLiteral("session-chat-send")), QStringLiteral("--acknowledged-revision")),
              QStringLiteral("r9"));
    EXPECT_EQ(chat().chatChangedRevision.get(), std::nullopt);
}

TEST_F(SessionChatTest, thePollRunsEveryTwoThenTenSecondsAndStillPollsAtTheCeiling) {
    allowThreads();
    sendThroughAttach(chatRow("s1"), QStringLiteral("hi"));
    answer(QStringLiteral("session-chat-send"), chatReply(R"({"state":"queued"})"));
    EXPECT_TRUE(chat().chatPolling.get());
    EXPECT_FALSE(chat().chatSending.get());
    const QString turnCall = QStringLiteral("session-chat-turn");
    EXPECT_EQ(callsOf(turnCall), 0) << "the first pass waits one interval";
    clock.advance(1.9);
    EXPECT_EQ(callsOf(turnCall), 0);
    clock.advance(0.1);
    EXPECT_EQ(callsOf(turnCall), 1);
    answer(turnCall, chatReply(R"({"state":"pending","http":200})"));
    clock.advance(2);
    EXPECT_EQ(callsOf(turnCall), 2);
    answer(turnCall, chatReply(R"({"state":"pending","http":200})"));
    clock.advance(27);  // the turn is 31 s old at the next scheduling
    qsizetype passes = callsOf(turnCall);
    answer(turnCall, chatReply(R"({"state":"pending","http":200})"));
    clock.advance(9.9);
    EXPECT_EQ(callsOf(turnCall), passes);
    clock.advance(0.1);
    EXPECT_EQ(callsOf(turnCall), passes + 1);

}

TEST_F(SessionChatTest, aResumedTurnStillPollsAtTheCeilingAndStopsPastIt) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    storePendingTurn(row, nowSeconds() - 1310);
    open(row);
    const QString turnCall = QStringLiteral("session-chat-turn");
    clock.advance(9.9);
    EXPECT_EQ(callsOf(turnCall), 0) << "an old turn waits the long interval";
    clock.advance(0.1);
    ASSERT_EQ(callsOf(turnCall), 1) << "age 1,320 s still polls";
    EXPECT_EQ(argumentAfter(latestCall(turnCall), QStringLiteral("--client-turn-id")),
              QStringLiteral("C0FFEE00-0000-4000-8000-000000000001"));
    answer(turnCall, chatReply(R"({"state":"pending","http":200})"));
    EXPECT_TRUE(chat().chatPolling.get());
    clock.advance(10);
    EXPECT_EQ(callsOf(turnCall), 2);
    answer(turnCall, chatReply(R"({"state":"pending","http":200})"));
    EXPECT_FALSE(chat().chatPolling.get());
    EXPECT_EQ(chat().chatMessages.get().last().text, SessionChatState::ceilingSentence);
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);
    EXPECT_FALSE(preferences.dataValue(SessionChatContext::pendingTurnKey));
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
        clock.advance(2);
        answer(turnCall, pass);
        EXPECT_TRUE(chat().chatPolling.get());
    }
    clock.advance(2);
    answer(turnCall, refusal(QStringLiteral("z")));
    EXPECT_FALSE(chat().chatPolling.get());
    EXPECT_TRUE(chat().chatRetryAvailable.get());
    EXPECT_EQ(chat().chatRefusal.get(), SessionChatState::ceilingSentence);
    ASSERT_TRUE(chat().chatPendingTurn());
    EXPECT_TRUE(preferences.dataValue(SessionChatContext::pendingTurnKey));

    chat().retryChatTurn();
    EXPECT_EQ(argumentAfter(latestCall(QStringLiteral("session-chat-send")), QStringLiteral("--client-turn-id")), firstId);
    EXPECT_FALSE(chat().chatRetryAvailable.get());
    answer(QStringLiteral("session-chat-send"), chatReply(R"({"state":"queued"})"));
    clock.advance(2);
    answer(turnCall, chatReply(R"({"state":"completed","http":200})"));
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
    answer(QStringLiteral("session-chat-turn"), chatReply(R"({"state":"refused"})"));
    EXPECT_EQ(chat().chatRefusal.get(), SessionChatState::turnDidNotLandSentence);
    EXPECT_FALSE(chat().chatPolling.get());
    EXPECT_FALSE(chat().chatPendingTurn());
}

TEST_F(SessionChatTest, aSendEndingForAClosedSessionLeavesTheNextOnesSendAlone) {
    allowThreads();
    sendThroughAttach(chatRow("s1"), QStringLiteral("first"));
    const qsizetype firstSend = latestCall(QStringLiteral("session-chat-send"));
    open(chatRow("s2"));
    answerProbe();
    type(QStringLiteral("second"));
    chat().sendChatMessage();
    EXPECT_TRUE(chat().chatSending.get());
    helper.complete(firstSend, chatReply(R"({"state":"queued"})"));
    EXPECT_TRUE(chat().chatSending.get()) << "the old send must not unlock this one";
    EXPECT_FALSE(chat().chatPolling.get());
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
    const QUuid before = chat().chatForkOperation();
    model().sessionDetail().closeClaudeSession();
    EXPECT_NE(chat().chatForkOperation(), before);
    EXPECT_FALSE(chat().chatPolling.get());
    EXPECT_FALSE(chat().chatPendingTurn());
    EXPECT_TRUE(preferences.dataValue(SessionChatContext::pendingTurnKey)) << "the stored turn survives a reset";
    clock.advance(30);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-turn")), 0);
}

TEST_F(SessionChatTest, aBusyProbeShowsTheParkHintAndNoRefusal) {
    allowThreads();
    open(chatRow("s1", "codex"));
    answerProbe(R"({"state":"ok","attachable":false,"reason":"native_target_busy","reasonCopy":"Busy."})");
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);
    EXPECT_EQ(chat().chatParkHint.get(),
              QStringLiteral("Working right now. A message you send joins the Codex app's queue for this thread."));
    EXPECT_EQ(chat().chatParkReason(), QStringLiteral("native_target_busy"));

    open(chatRow("s2"));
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
    const qsizetype fork = latestCall(QStringLiteral("session-chat-fork"));
    EXPECT_EQ(helper.request(fork).standardInput, QByteArray("fork me"));
    EXPECT_EQ(helper.request(fork).timeoutSeconds, 310);

    // Opening another session makes the fork stale: its late answer applies nothing.
    open(chatRow("s2"));
    EXPECT_FALSE(chat().chatForking.get());
    helper.complete(fork, chatReply(R"({"state":"refused","reasonCopy":"No."})"));
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);

    open(row);
    answerProbe();
    type(QStringLiteral("again"));
    chat().forkChatThread();
    answer(QStringLiteral("session-chat-fork"),
           chatReply(R"({"state":"forked","forkSession":{"id":"child","provider":"claude"}})"));
    EXPECT_EQ(chat().chatMessages.get().last().text,
              QStringLiteral("Copied into a new thread. Your original is untouched. Opening the new session."));
    EXPECT_TRUE(chat().chatDraft.get().isEmpty());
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
    answer(QStringLiteral("session-chat-send"),
           chatReply(R"({"state":"refused","reason":"native_thread_working","reasonCopy":"Working."})"));
    const qsizetype park = latestCall(QStringLiteral("session-chat-queue"));
    ASSERT_GE(park, 0);
    EXPECT_EQ(argumentAfter(park, QStringLiteral("--client-turn-id")), clientTurnId);
    EXPECT_EQ(helper.request(park).standardInput, QByteArray("later please"));
    answer(QStringLiteral("session-chat-queue"), chatReply(R"({"state":"parked","position":1})"));
    EXPECT_EQ(chat().chatMessages.get().last().text, QStringLiteral("Queued. It lands when this turn ends."));
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);
    EXPECT_FALSE(chat().chatPendingTurn());
    EXPECT_FALSE(preferences.dataValue(SessionChatContext::pendingTurnKey));
    EXPECT_GE(latestCall(QStringLiteral("session-chat-queued")), 0);

    // The queue lists the parked message; its ticker stops once a load fails.
    answer(QStringLiteral("session-chat-queued"),
           chatReply(QByteArray(R"({"state":"listed","turns":[{"clientTurnId":")") + clientTurnId.toUtf8() +
                     R"(","position":0},{"clientTurnId":"X","status":"cancelled"}]})"));
    ASSERT_EQ(chat().chatQueuedTurns.get().size(), 1);
    EXPECT_EQ(chat().waitingQueuedTurns(), 1);
    const qsizetype loads = callsOf(QStringLiteral("session-chat-queued"));
    clock.advance(15);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-queued")), loads + 1);
    answer(QStringLiteral("session-chat-queued"), refusal(QStringLiteral("Server stopped")));
    EXPECT_EQ(chat().chatQueuedTurns.get().size(), 1) << "a failed load keeps what is shown";
    clock.advance(60);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-queued")), loads + 1);
}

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
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text, QStringLiteral("when free"));
    EXPECT_EQ(lines[1].text, QStringLiteral("Queued, 2 in line. It lands when this turn ends."));
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);
    EXPECT_TRUE(chat().chatDraft.get().isEmpty());
}

class SessionChatReplaceTest : public SessionChatTest {
protected:
    // Opens the row with one waiting turn "OLD" (full text in the ledger) and starts editing it.
    QueuedSessionTurn editQueuedTurn(const ClaudeSession& row) {
        chat().queueOperations().rememberQueuedPrompt(row, QStringLiteral("OLD-TURN-1"), QStringLiteral("old text"));
        open(row);
        answerProbe();
        answer(QStringLiteral("session-chat-queued"),
               chatReply(R"({"state":"listed","turns":[{"clientTurnId":"OLD-TURN-1","position":0}]})"));
        const QueuedSessionTurn turn = chat().chatQueuedTurns.get().value(0);
        type(QStringLiteral("my draft"));
        chat().beginEditingChatTurn(turn);
        EXPECT_EQ(chat().chatDraft.get(), QStringLiteral("old text"));
        EXPECT_EQ(chat().chatQueueNote.get(), QStringLiteral("Editing a queued message. Send replaces it."));
        return turn;
    }
};

TEST_F(SessionChatReplaceTest, aFailedParkAfterTheCancelKeepsTheNewText) {
    allowThreads();
    editQueuedTurn(chatRow("s1"));
    type(QStringLiteral("new text"));
    chat().sendChatMessage();
    EXPECT_TRUE(chat().chatSending.get());
    answer(QStringLiteral("session-chat-queue-cancel"), chatReply(R"({"state":"cancelled","status":""})"));
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("session-chat-queue"))).standardInput, QByteArray("new text"));
    answer(QStringLiteral("session-chat-queue"), chatReply(R"({"state":"route_absent"})"));
    EXPECT_EQ(chat().chatQueueNote.get(),
              QStringLiteral("The old message was cancelled, but the new one was not queued: Update the Kiv server to "
                             "queue a message behind a running turn."));
    EXPECT_EQ(chat().chatDraft.get(), QStringLiteral("new text"));
    EXPECT_FALSE(chat().chatEditingTurn.get());
    EXPECT_FALSE(chat().chatSending.get());
}

TEST_F(SessionChatReplaceTest, aParkFailingAfterTheSessionWasLeftReturnsTheTextWhenItIsOpenedAgain) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    editQueuedTurn(row);
    type(QStringLiteral("new text"));
    chat().sendChatMessage();
    open(chatRow("s2"));
    answer(QStringLiteral("session-chat-queue-cancel"), chatReply(R"({"state":"cancelled"})"));
    ASSERT_GE(latestCall(QStringLiteral("session-chat-queue")), 0) << "the park runs although the session was left";
    answer(QStringLiteral("session-chat-queue"), refusal(QStringLiteral("Server stopped")));
    EXPECT_TRUE(chat().chatDraft.get().isEmpty());
    open(row);
    EXPECT_EQ(chat().chatDraft.get(), QStringLiteral("new text"));
    EXPECT_EQ(chat().chatQueueNote.get(),
              QStringLiteral("The old message was cancelled, but the new one was not queued: Server stopped"));
}

TEST_F(SessionChatReplaceTest, aReplaceBehindOthersSaysItsPlace) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    chat().queueOperations().rememberQueuedPrompt(row, QStringLiteral("OLD-TURN-1"), QStringLiteral("old text"));
    open(row);
    answerProbe();
    answer(QStringLiteral("session-chat-queued"),
           chatReply(R"({"state":"listed","turns":[{"clientTurnId":"A-TURN-01","position":0},)"
                     R"({"clientTurnId":"OLD-TURN-1","position":1},{"clientTurnId":"B-TURN-01","position":2}]})"));
    chat().beginEditingChatTurn(chat().chatQueuedTurns.get().value(1));
    type(QStringLiteral("newer"));
    chat().sendChatMessage();
    answer(QStringLiteral("session-chat-queue-cancel"), chatReply(R"({"state":"cancelled"})"));
    answer(QStringLiteral("session-chat-queue"), chatReply(R"({"state":"parked","position":9})"));
    EXPECT_EQ(chat().chatMessages.get().last().text,
              QStringLiteral("Replaced, now 3 in line. It lands when this turn ends."));
    EXPECT_TRUE(chat().chatDraft.get().isEmpty());
    EXPECT_FALSE(chat().chatSending.get());
}

// Every ending of a replace that neither sends nor queues the new text leaves it in the draft with
// its note, both while the user stays and when the session is opened again after leaving it.
struct ReplaceEndingCase {
    const char* name;
    QByteArray cancelReply;  // empty: the cancel run fails with "Server stopped"
    QByteArray parkReply;    // empty: the cancel's answer ends the replace
    const char* note;
};

void PrintTo(const ReplaceEndingCase& c, std::ostream* out) { *out << c.name; }

class SessionChatReplaceEndingTest : public SessionChatReplaceTest,
                                     public ::testing::WithParamInterface<std::tuple<ReplaceEndingCase, bool>> {};

TEST_P(SessionChatReplaceEndingTest, theNewTextIsSentQueuedOrBackInTheDraft) {
    const auto& [c, leaves] = GetParam();
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    editQueuedTurn(row);
    type(QStringLiteral("new text"));
    chat().sendChatMessage();
    if (leaves) open(chatRow("s2"));
    answer(QStringLiteral("session-chat-queue-cancel"),
           c.cancelReply.isEmpty() ? refusal(QStringLiteral("Server stopped")) : chatReply(c.cancelReply));
    if (!c.parkReply.isEmpty()) answer(QStringLiteral("session-chat-queue"), chatReply(c.parkReply));
    const qsizetype sendsBefore = callsOf(QStringLiteral("session-chat-send"));
    if (leaves) {
        EXPECT_TRUE(chat().chatDraft.get().isEmpty()) << "the other session's draft is left alone";
        open(row);
    }
    const bool sentAgain = !leaves && c.parkReply.contains("thread_free");
    if (sentAgain) {
        // The thread is free again: the new text goes out as an ordinary turn.
        if (callsOf(QStringLiteral("session-chat-attach")) > 0) answerAttach();
        ASSERT_GT(callsOf(QStringLiteral("session-chat-send")), sendsBefore);
        EXPECT_EQ(helper.request(latestCall(QStringLiteral("session-chat-send"))).standardInput,
                  QByteArray("new text"));
        return;
    }
    EXPECT_EQ(chat().chatDraft.get(), QStringLiteral("new text"));
    EXPECT_EQ(chat().chatQueueNote.get(), QString::fromUtf8(c.note));
    EXPECT_FALSE(chat().chatSending.get());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SessionChatReplaceEndingTest,
    ::testing::Combine(
        ::testing::Values(
            ReplaceEndingCase{"alreadyDelivering", R"({"state":"already_delivering"})", {},
                              "Too late to edit: the session already has it. Send this as a new message if you still "
                              "want it."},
            ReplaceEndingCase{"unavailable", R"({"state":"route_absent"})", {},
                              "Update the Kiv server to cancel a queued message."},
            ReplaceEndingCase{"cancelFailed", {}, {}, "Server stopped"},
            ReplaceEndingCase{"threadFree", R"({"state":"cancelled"})", R"({"state":"thread_free"})",
                              "The old message was cancelled and the session is free now. Send this as a new "
                              "message."},
            ReplaceEndingCase{"parkFailed", R"({"state":"cancelled"})", R"({"state":"route_absent"})",
                              "The old message was cancelled, but the new one was not queued: Update the Kiv server "
                              "to queue a message behind a running turn."}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ReplaceEndingCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "AfterLeaving" : "WhileThere");
    });

TEST_F(SessionChatReplaceTest, aCancelNotesItsOutcomeAndReloadsTheQueueAndTheSessions) {
    const struct {
        const char* reply;
        const char* note;
    } cancelRows[] = {
        {R"({"state":"cancelled"})", "Cancelled. It will not be sent."},
        {R"({"state":"cancelled","status":"delivering"})", "Too late to cancel: the session already has it."},
        {R"({"state":"unknown_turn"})", "That message is no longer queued."},
        {R"({"state":"route_absent"})", "Update the Kiv server to cancel a queued message."},
    };
    allowThreads();
    const QueuedSessionTurn turn = editQueuedTurn(chatRow("s1"));
    chat().cancelEditingChatTurn();
    for (const auto& row : cancelRows) {
        const qsizetype loads = callsOf(QStringLiteral("session-chat-queued"));
        const qsizetype lists = callsOf(QStringLiteral("claude-sessions"));
        chat().cancelChatQueuedTurn(turn);
        EXPECT_EQ(chat().chatQueueNote.get(), std::nullopt) << "the earlier note goes at once";
        EXPECT_EQ(argumentAfter(latestCall(QStringLiteral("session-chat-queue-cancel")),
                                QStringLiteral("--client-turn-id")),
                  QStringLiteral("OLD-TURN-1"));
        answer(QStringLiteral("session-chat-queue-cancel"), chatReply(row.reply));
        EXPECT_EQ(chat().chatQueueNote.get(), QString::fromUtf8(row.note)) << row.reply;
        EXPECT_EQ(callsOf(QStringLiteral("session-chat-queued")), loads + 1) << row.reply;
        EXPECT_EQ(callsOf(QStringLiteral("claude-sessions")), lists + 1) << row.reply;
        answer(QStringLiteral("session-chat-queued"),
               chatReply(R"({"state":"listed","turns":[{"clientTurnId":"OLD-TURN-1","position":0}]})"));
    }
    // A message no longer waiting cannot be cancelled, and an answer for a left session is dropped.
    const qsizetype cancels = callsOf(QStringLiteral("session-chat-queue-cancel"));
    QueuedSessionTurn delivering = turn;
    delivering.status = QStringLiteral("delivering");
    chat().cancelChatQueuedTurn(delivering);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-queue-cancel")), cancels);
    chat().cancelChatQueuedTurn(turn);
    open(chatRow("s2"));
    answer(QStringLiteral("session-chat-queue-cancel"), chatReply(R"({"state":"cancelled"})"));
    EXPECT_EQ(chat().chatQueueNote.get(), std::nullopt);
}

TEST_F(SessionChatReplaceTest, leavingAnEditGivesTheEarlierDraftBackAndCancelsNothing) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    editQueuedTurn(row);
    type(QStringLiteral("changed my mind"));
    chat().cancelEditingChatTurn();
    EXPECT_EQ(chat().chatEditingTurn.get(), std::nullopt);
    EXPECT_EQ(chat().chatDraft.get(), QStringLiteral("my draft"));
    EXPECT_EQ(chat().chatQueueNote.get(), std::nullopt);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-queue-cancel")), 0);
    // Leaving again changes nothing.
    chat().cancelEditingChatTurn();
    EXPECT_EQ(chat().chatDraft.get(), QStringLiteral("my draft"));
}

TEST_F(SessionChatTest, refreshReloadsTheTranscriptAndClearsTheRefusalAndTheChangedRevision) {
    allowThreads();
    open(chatRow("s1"));
    answerProbe();
    chat().chatRefusal.set(QStringLiteral("The turn was refused."));
    chat().chatChangedRevision.set(QStringLiteral("rev-9"));
    const qsizetype details = callsOf(QStringLiteral("claude-session-detail"));
    chat().refreshChatTranscript();
    EXPECT_EQ(callsOf(QStringLiteral("claude-session-detail")), details + 1);
    EXPECT_EQ(argumentAfter(latestCall(QStringLiteral("claude-session-detail")), QStringLiteral("--session")),
              QStringLiteral("s1"));
    EXPECT_EQ(chat().chatRefusal.get(), std::nullopt);
    EXPECT_EQ(chat().chatChangedRevision.get(), std::nullopt);
}

}  // namespace
