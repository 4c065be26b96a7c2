// Queued turns: reading a queue row, its state line, the card's rows and the cancel verdict.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <limits>

#include "models/sessions/queued_session_turn.h"
#include "support-app/printers.h"

namespace {

// Checks how a queued turn is read from a JSON row, worded as a state line, picked for the card
// and judged after a cancel. JSON rows go through queueRowJson, which wraps the text in an object
// under "v" and takes the value out again, because QJsonDocument expects an object or array at the
// top and the tests also need bare strings and null. The card tests skip decoding: queuedTurn
// builds the turns and cardIds reduces the result to ids, so that order can be compared as a list.
JSONValue queueRowJson(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}");
    return JSONValue::fromJson(document.object().value(QStringLiteral("v")));
}

TEST(QueuedSessionTurnDecode, refusesRowsWithoutAClientTurnId) {
    // The first three rows are objects whose id is missing, empty or a number; the last three are
    // no objects at all.
    for (const char* json : {R"({})", R"({"clientTurnId":""})", R"({"clientTurnId":5})", R"(["a"])", R"("a")",
                             R"(null)"})
        EXPECT_FALSE(QueuedSessionTurn::decode(queueRowJson(json))) << json;
    EXPECT_FALSE(QueuedSessionTurn::decode(std::nullopt));
}

TEST(QueuedSessionTurnDecode, anIdAloneTakesEveryDefault) {
    const auto turn = QueuedSessionTurn::decode(queueRowJson(R"({"clientTurnId":"A"})"));
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->id(), QStringLiteral("A"));
    EXPECT_EQ(turn->status, QStringLiteral("waiting"));
    // Positions count from 0, so -1 stands for a row that gave none; that is why the line below
    // reads "Waiting" and not "Next".
    EXPECT_EQ(turn->position, -1);
    EXPECT_EQ(turn->queuedAt, 0);
    EXPECT_EQ(turn->attempts, 0);
    EXPECT_TRUE(turn->preview.isEmpty());
    EXPECT_TRUE(turn->reason.isEmpty());
    EXPECT_EQ(turn->settledAt, 0);
    EXPECT_EQ(turn->stateLine(), QStringLiteral("Waiting"));
}

TEST(QueuedSessionTurnStateLine, readsEachRow) {
    const struct {
        // The line shows the position plus one: 1 reads "2nd in line", and 2.9 is cut to 2 and
        // reads "3rd in line". A position given as text is not converted, so "2" leaves the
        // default and reads "Waiting".
        const char* json;
        // A status without wording of its own is shown with its words capitalised and its spacing
        // and underscores kept. A refusal's reason, in contrast, has its underscores turned into
        // spaces.
        const char* line;
        // The status is compared with its case: "Waiting" gives the same line as "waiting" but can
        // be neither cancelled nor listed.
        bool cancellable;
        bool listed;
    } lineRows[] = {
        {R"({"clientTurnId":"A","position":0})", "Next", true, true},
        {R"({"clientTurnId":"A","position":1})", "2nd in line", true, true},
        {R"({"clientTurnId":"A","position":2.9})", "3rd in line", true, true},
        {R"({"clientTurnId":"A","position":"2"})", "Waiting", true, true},
        {R"({"clientTurnId":"A","position":3})", "4th in line", true, true},
        {R"({"clientTurnId":"A","position":20})", "21th in line", true, true},
        {R"({"clientTurnId":"A","position":22})", "23th in line", true, true},
        {R"({"clientTurnId":"A","status":"delivering"})", "Delivering\u2026", false, true},
        {R"({"clientTurnId":"A","status":"refused"})", "Refused", false, true},
        {R"({"clientTurnId":"A","status":"refused","reason":"native_thread_working"})",
         "Refused \u00B7 native thread working", false, true},
        {R"({"clientTurnId":"A","status":"expired","reason":"x"})", "Expired \u00B7 not delivered", false, true},
        {R"({"clientTurnId":"A","status":"Waiting"})", "Waiting", false, false},
        {R"({"clientTurnId":"A","status":"cancelled"})", "Cancelled", false, false},
        {R"({"clientTurnId":"A","status":"already_delivering"})", "Already_delivering", false, false},
        {R"({"clientTurnId":"A","status":"hELLO  wORLD"})", "Hello  World", false, false},
        {R"({"clientTurnId":"A","status":""})", "", false, false},
    };
    for (const auto& row : lineRows) {
        const auto turn = QueuedSessionTurn::decode(queueRowJson(row.json));
        ASSERT_TRUE(turn) << row.json;
        EXPECT_EQ(turn->stateLine(), QString::fromUtf8(row.line)) << row.json;
        EXPECT_EQ(turn->cancellable(), row.cancellable) << row.json;
        EXPECT_EQ(turn->showsInQueue(), row.listed) << row.json;
    }
}

// The state decides first, and the status matters just where the state is "cancelled": together
// with "delivering" it becomes "already_delivering". A state outside the known words, also an
// empty one, gives "unavailable" even if the status says "cancelled".
TEST(QueuedSessionTurnCancelVerdict, readsStateThenStatus) {
    const struct {
        const char* state;
        const char* status;
        const char* verdict;
    } verdictRows[] = {
        {"cancelled", "", "cancelled"},
        {"cancelled", "cancelled", "cancelled"},
        {"cancelled", "delivering", "already_delivering"},
        {"already_delivering", "", "already_delivering"},
        {"unknown_turn", "cancelled", "unknown_turn"},
        {"route_absent", "", "unavailable"},
        {"", "cancelled", "unavailable"},
    };
    for (const auto& row : verdictRows)
        EXPECT_EQ(QueuedSessionTurn::cancelVerdict(QString::fromUtf8(row.state), QString::fromUtf8(row.status)),
                  QString::fromUtf8(row.verdict))
            << row.state << "/" << row.status;
}

// Sets the fields that the card's choice and order depend on and leaves the others at their
// defaults.
QueuedSessionTurn queuedTurn(const char* id, const char* status, qint64 position, double queuedAt = 0) {
    QueuedSessionTurn turn;
    turn.clientTurnId = QString::fromUtf8(id);
    turn.status = QString::fromUtf8(status);
    turn.position = position;
    turn.queuedAt = queuedAt;
    return turn;
}

QStringList cardIds(const QList<QueuedSessionTurn>& turns) {
    QStringList ids;
    for (const QueuedSessionTurn& turn : turns) ids << turn.id();
    return ids;
}

TEST(QueuedSessionTurnCardRows, waitingFirstByPositionThenTimeStable) {
    // d0 has the lowest position but comes last, since waiting turns go before a delivering one
    // whatever the positions are.
    EXPECT_EQ(cardIds(QueuedSessionTurn::cardRows({queuedTurn("d0", "delivering", 0), queuedTurn("w2", "waiting", 2),
                                                   queuedTurn("w1", "waiting", 1)})),
              (QStringList{"w1", "w2", "d0"}));
    QList<QueuedSessionTurn> five;
    // Five shuffled turns come back as 0, 1, 2, so the limit is three when the call names none.
    for (int position : {4, 0, 3, 1, 2}) five << queuedTurn(QByteArray::number(position).constData(), "waiting", position);
    EXPECT_EQ(cardIds(QueuedSessionTurn::cardRows(five)), (QStringList{"0", "1", "2"}));
    // The limit of 10 cannot cut anything from six turns, so "gone" and "old" are left out for
    // their status, although such turns do show in the queue. At position 1 the earlier time wins,
    // 3 before 9; tieA and tieB agree in both and keep their given order.
    EXPECT_EQ(cardIds(QueuedSessionTurn::cardRows({queuedTurn("late", "waiting", 1, 9), queuedTurn("early", "waiting", 1, 3),
                                                   queuedTurn("tieA", "waiting", 2, 5), queuedTurn("tieB", "waiting", 2, 5),
                                                   queuedTurn("gone", "refused", 0), queuedTurn("old", "expired", 0)},
                                                  10)),
              (QStringList{"early", "late", "tieA", "tieB"}));
    EXPECT_TRUE(QueuedSessionTurn::cardRows(five, 0).isEmpty());
}

TEST(QueuedSessionTurnEquality, everyFieldCounts) {
    QueuedSessionTurn first = queuedTurn("a", "waiting", 0);
    QueuedSessionTurn second = first;
    EXPECT_EQ(first, second);
    // The id stays the same here, so equality must look beyond it.
    second.attempts = 1;
    EXPECT_NE(first, second);
}

TEST(QueuedSessionTurnStateLine, theLargestPositionReadsAsTheLastPlace) {
    QueuedSessionTurn turn = QueuedSessionTurn::decode(queueRowJson(R"({"clientTurnId":"A","position":0})")).value();
    // Adding one to this position would overflow a signed 64-bit number, so the place has to stop
    // at the maximum.
    turn.position = std::numeric_limits<qint64>::max();
    EXPECT_EQ(turn.stateLine(), QStringLiteral("9223372036854775807th in line"));
    // One less needs no stop: adding one gives the maximum exactly, hence the same text.
    turn.position = std::numeric_limits<qint64>::max() - 1;
    EXPECT_EQ(turn.stateLine(), QStringLiteral("9223372036854775807th in line"));
}

}  // namespace
