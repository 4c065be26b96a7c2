// The shared queue operations: park replies and their texts, the listing, cancel verdicts and their
// notes, and the prompt ledger kept per session with its bounds.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "controller/sessions/session_queue_operations.h"
#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

// Helper calls are answered by hand and the prompt ledger lives in the fixture's preferences, so a
// test can read, and damage, what the queue has stored.
class SessionQueueOperationsTest : public ControllerFixture {
protected:
    SessionQueueOperationsTest() : services_(services()), queue(services_) {}

    // The provider matters beyond the arguments, because the text for an unsupported provider
    // differs between cursor and codex.
    static ClaudeSession queueRow(const char* sessionId, const char* provider = "claude") {
        const QJsonObject object{{QStringLiteral("id"), QString::fromUtf8(sessionId)},
                                 {QStringLiteral("provider"), QString::fromUtf8(provider)}};
        return ClaudeSession::decode(JSONValue::fromJson(object)).value();
    }
    // The text must hold a JSON object. QJsonDocument yields an empty object for text it cannot
    // parse, so a typo here becomes a reply without a state, not an error.
    static HelperResult queueReply(const QByteArray& detailsJSON) {
        return ScriptedHelperRunner::success(
            *JSONValue::fromJson(QJsonDocument::fromJson(detailsJSON).object()).objectValue());
    }

    // Declared before queue because members are initialised in the order of declaration, whatever
    // the constructor's list says, and queue is built from this one.
    ControllerServices services_;
    SessionQueueOperations queue;
    QObject context;
};

TEST_F(SessionQueueOperationsTest, parkRepliesBecomeResults) {
    // A position of 1 and a missing one give the same plain text, while 3 gives "3 in line". A
    // reason without a text of its own, such as full, is shown in brackets as it came, and a
    // missing reason leaves the brackets empty. A refusal from the helper itself keeps its own
    // message.
    const struct {
        const char* provider;
        HelperResult reply;
        QueueParkResult::Kind kind;
        QString text;
    } parkRows[] = {
        {"claude", queueReply(R"({"state":"parked","position":1})"), QueueParkResult::Kind::parked,
         QStringLiteral("Queued. It lands when this turn ends.")},
        {"claude", queueReply(R"({"state":"parked"})"), QueueParkResult::Kind::parked,
         QStringLiteral("Queued. It lands when this turn ends.")},
        {"claude", queueReply(R"({"state":"parked","position":3})"), QueueParkResult::Kind::parked,
         QStringLiteral("Queued, 3 in line. It lands when this turn ends.")},
        {"claude", queueReply(R"({"state":"thread_free"})"), QueueParkResult::Kind::threadFree, QString()},
        {"claude", queueReply(R"({"state":"route_absent"})"), QueueParkResult::Kind::failed,
         QStringLiteral("Update the Kiv server to queue a message behind a running turn.")},
        {"cursor", queueReply(R"({"state":"refused","reason":"unsupported_provider"})"), QueueParkResult::Kind::failed,
         QStringLiteral("This Cursor chat is not mid-turn, so it cannot take a message from Kiv. Send it from Cursor.")},
        {"codex", queueReply(R"({"state":"refused","reason":"unsupported_provider"})"), QueueParkResult::Kind::failed,
         QStringLiteral("Kiv cannot queue a message for this session.")},
        {"claude", queueReply(R"({"state":"refused","reason":"already_queued"})"), QueueParkResult::Kind::failed,
         QStringLiteral("That message is already queued for this session.")},
        {"claude", queueReply(R"({"state":"refused"})"), QueueParkResult::Kind::failed,
         QStringLiteral("Kiv could not queue this message ().")},
        {"claude", queueReply(R"({"state":"refused","reason":"full"})"), QueueParkResult::Kind::failed,
         QStringLiteral("Kiv could not queue this message (full).")},
        {"claude", refusal(QStringLiteral("Server stopped")), QueueParkResult::Kind::failed,
         QStringLiteral("Server stopped")},
    };
    // The rows share one queue and one turn id, so the outcome of a row must not depend on the
    // rows before it.
    for (const auto& row : parkRows) {
        // Stays empty until the callback runs, so the ASSERT_TRUE below catches a reply that is
        // never passed on.
        std::optional<QueueParkResult> outcome;
        queue.parkTurn(queueRow("s1", row.provider), QStringLiteral("TURN-0001"), QStringLiteral("full text"),
                          &context, [&outcome](const QueueParkResult& result) { outcome = result; });
        const qsizetype call = helper.callCount() - 1;
        // The message travels through standard input, so the full text must arrive there
        // unchanged.
        EXPECT_EQ(helper.request(call).standardInput, QByteArray("full text"));
        helper.complete(call, row.reply);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, row.kind) << row.text.toStdString();
        // The wording sits in two places: a parked turn builds it from its phase, and the other
        // kinds carry it in message, which is empty for threadFree because there is nothing to
        // report.
        const QString text = outcome->kind == QueueParkResult::Kind::parked
                                 ? outcome->phase.statusLine().value_or(QString())
                                 : outcome->message;
        EXPECT_EQ(text, row.text);
    }
}

// The state cancelled does not settle the matter by itself. With an empty status the message is
// withdrawn, but with delivering the session already has it, and the note must say the opposite.
TEST_F(SessionQueueOperationsTest, cancelVerdictsBecomeNotes) {
    const struct {
        HelperResult reply;
        QString note;
    } cancelRows[] = {
        {queueReply(R"({"state":"cancelled","status":""})"), QStringLiteral("Cancelled. It will not be sent.")},
        {queueReply(R"({"state":"cancelled","status":"delivering"})"),
         QStringLiteral("Too late to cancel: the session already has it.")},
        {queueReply(R"({"state":"unknown_turn"})"), QStringLiteral("That message is no longer queued.")},
        {queueReply(R"({"state":"route_absent"})"), QStringLiteral("Update the Kiv server to cancel a queued message.")},
        {refusal(QStringLiteral("Unauthorized")), QStringLiteral("Unauthorized")},
    };
    // The id is enough to name the turn to cancel, so its other fields keep their defaults.
    QueuedSessionTurn turn;
    turn.clientTurnId = QStringLiteral("TURN-0001");
    for (const auto& row : cancelRows) {
        std::optional<QueueCancelResult> outcome;
        queue.cancelQueuedTurn(queueRow("s1"), turn, &context, [&outcome](const QueueCancelResult& result) { outcome = result; });
        helper.complete(helper.callCount() - 1, row.reply);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(SessionQueueOperations::queueCancelCopy(*outcome), row.note);
    }
}

// Two of the four rows survive: the number 7 and the row with an empty clientTurnId are skipped
// without spoiling the rest. B stays ahead of A, so the reply's order is kept, not the order of
// the ids.
TEST_F(SessionQueueOperationsTest, listingKeepsReadableRowsInOrder) {
    std::optional<QList<QueuedSessionTurn>> listed;
    queue.fetchQueuedTurns(queueRow("s1"), &context, [&listed](const auto& turns) { listed = turns; });
    helper.complete(0, queueReply(R"({"state":"listed","turns":[{"clientTurnId":"B"},7,{"clientTurnId":""},)"
                                  R"({"clientTurnId":"A","status":"delivering"}]})"));
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 2);
    EXPECT_EQ(listed->at(0).id(), QStringLiteral("B"));
    EXPECT_EQ(listed->at(1).id(), QStringLiteral("A"));

    // The expected result is itself empty, so only this flag tells a callback that ran with
    // nothing from one that did not run.
    bool called = false;
    queue.fetchQueuedTurns(queueRow("s1"), &context, [&](const auto& turns) {
        called = true;
        // There is no list here, as opposed to an empty list, so a caller can tell a failed
        // listing from a queue with nothing in it.
        EXPECT_FALSE(turns);
    });
    helper.complete(1, queueReply(R"({"state":"route_absent"})"));
    EXPECT_TRUE(called);
}

// Both sessions hold a turn called A. A ledger keyed by the turn id alone would return one
// session's text for the other and prune both together.
TEST_F(SessionQueueOperationsTest, eachSessionPrunesOnlyItsOwnLedger) {
    const ClaudeSession first = queueRow("s1");
    const ClaudeSession second = queueRow("s2", "codex");
    queue.rememberQueuedPrompt(first, QStringLiteral("A"), QStringLiteral("first full"));
    queue.rememberQueuedPrompt(second, QStringLiteral("A"), QStringLiteral("second full"));
    queue.rememberQueuedPrompt(second, QStringLiteral("B"), QStringLiteral("second other"));
    QueuedSessionTurn turnA;
    turnA.clientTurnId = QStringLiteral("A");
    turnA.preview = QStringLiteral("prev");
    EXPECT_EQ(queue.queuedTurnText(first, turnA), QStringLiteral("first full"));
    EXPECT_EQ(queue.queuedTurnText(second, turnA), QStringLiteral("second full"));

    // An empty second argument names no turn to keep, so the first session loses all its prompts
    // and the second loses none.
    queue.pruneQueuedPromptLedger(first, {});
    // Without a stored prompt the text falls back to the preview, which does not count as full
    // text.
    EXPECT_EQ(queue.queuedTurnText(first, turnA), QStringLiteral("prev"));
    EXPECT_FALSE(queue.queuedTurnHasFullText(first, turnA));
    EXPECT_TRUE(queue.queuedTurnHasFullText(second, turnA));

    // A malformed entry of another session is dropped alone.
    QVariantMap stored = preferences.dictionaryValue(SessionQueueOperations::ledgerKey).value();
    // Written straight into the stored dictionary, so the next lookup meets an entry whose value
    // is a string where a list belongs.
    stored.insert(QStringLiteral("claude:broken"), QStringLiteral("not a list"));
    preferences.setDictionary(SessionQueueOperations::ledgerKey, stored);
    EXPECT_EQ(queue.queuedTurnText(second, turnA), QStringLiteral("second full"));
}

TEST_F(SessionQueueOperationsTest, theLedgerIsBounded) {
    const ClaudeSession row = queueRow("s1");
    QueuedSessionTurn turn;
    turn.clientTurnId = QStringLiteral("LONG");
    // One character above the limit, the prompt is not held in full; exactly 32000 characters, as
    // below, are still accepted.
    queue.rememberQueuedPrompt(row, turn.clientTurnId, QString(32001, QLatin1Char('x')));
    EXPECT_FALSE(queue.queuedTurnHasFullText(row, turn));
    queue.rememberQueuedPrompt(row, turn.clientTurnId, QString(32000, QLatin1Char('x')));
    EXPECT_TRUE(queue.queuedTurnHasFullText(row, turn));

    // 1 MiB in all: the oldest go first.
    for (int index = 0; index < 40; ++index)
        queue.rememberQueuedPrompt(row, QStringLiteral("T%1").arg(index), QString(30000, QLatin1Char('y')));
    // LONG was stored before the forty others, so it is the first to make room for them.
    EXPECT_FALSE(queue.queuedTurnHasFullText(row, turn));
    QueuedSessionTurn newest;
    newest.clientTurnId = QStringLiteral("T39");
    EXPECT_TRUE(queue.queuedTurnHasFullText(row, newest));
    QueuedSessionTurn oldestKept;
    // 1 MiB is 1048576 bytes and each y takes one. 34 prompts of 30000 make 1020000 and fit; 35
    // make 1050000 and do not. T6 to T39 are 34 prompts, so T6 is the oldest that stays and T5 has
    // to go. With 41 prompts in all, the limit of fifty plays no part.
    oldestKept.clientTurnId = QStringLiteral("T6");
    EXPECT_TRUE(queue.queuedTurnHasFullText(row, oldestKept));
    QueuedSessionTurn dropped;
    dropped.clientTurnId = QStringLiteral("T5");
    EXPECT_FALSE(queue.queuedTurnHasFullText(row, dropped));
}

// The 51 prompts of four characters come to 204, far below the size limit, so the count alone
// decides: T0 goes, and T1 to T50 make fifty.
TEST_F(SessionQueueOperationsTest, eachSessionKeepsItsFiftyNewestPrompts) {
    const ClaudeSession row = queueRow("s1");
    const ClaudeSession other = queueRow("s2");
    // Stored first, this is the oldest prompt of the whole ledger. It would be the one to go if
    // the fifty were counted over all sessions.
    queue.rememberQueuedPrompt(other, QStringLiteral("OTHER"), QStringLiteral("kept"));
    for (int index = 0; index < 51; ++index)
        queue.rememberQueuedPrompt(row, QStringLiteral("T%1").arg(index), QStringLiteral("text"));
    const auto held = [&](const ClaudeSession& session, const QString& id) {
        QueuedSessionTurn turn;
        turn.clientTurnId = id;
        return queue.queuedTurnHasFullText(session, turn);
    };
    EXPECT_FALSE(held(row, QStringLiteral("T0")));
    EXPECT_TRUE(held(row, QStringLiteral("T1")));
    EXPECT_TRUE(held(row, QStringLiteral("T50")));
    EXPECT_TRUE(held(other, QStringLiteral("OTHER")));
}

}  // namespace
