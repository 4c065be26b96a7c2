// The alert ledger over a run of answers: what each answer posts and withdraws, and what the
// ledger remembers afterwards.
#include <gtest/gtest.h>

#include "models/meetings/meeting_audio_alert_ledger.h"
#include "support-app/printers.h"

namespace {

// Runs a chain of answers through one MeetingAudioAlertLedger and checks, step by step, what
// update() returned and what the notified map then holds. Rows are built from a session id, a
// state and an alert flag, and their other fields keep their defaults. The steps share the ledger,
// so an expectation rests on the entries left by the steps before it, and moving or dropping a
// step can break later ones. A second test uses a fresh ledger to check that a posted row keeps a
// field the helper does not set.
MeetingAudioWatch ledgerRow(const QString& session, const QString& state, bool alert) {
    MeetingAudioWatch watch;
    watch.sessionId = session;
    watch.state = state;
    watch.alert = alert;
    return watch;
}

struct LedgerStep {
    const char* what;
    QList<MeetingAudioWatch> answer;
    QStringList posted;    // session ids posted, in order
    QStringList resolved;  // session ids withdrawn, in order
    QMap<QString, QString> notifiedAfter;
};

QStringList ledgerPostedIds(const MeetingAudioAlertUpdate& update) {
    QStringList ids;
    for (const MeetingAudioWatch& row : update.post) ids.append(row.sessionId);
    return ids;
}

TEST(MeetingAudioAlertLedger, eachAnswerPostsNewAlertStatesAndWithdrawsOnlyWhenAudioReachesAgain) {
    // In the repeated-row step b starts out recorded as paused. Its reaching row clears that entry
    // and withdraws b, then its stopped row finds no entry and posts b, so b stands in both lists
    // while c, unchanged, stands in neither.
    const QList<LedgerStep> steps{
        {"a first stopped capture is posted", {ledgerRow("a", "stopped", true)}, {"a"}, {}, {{"a", "stopped"}}},
        {"the same state again posts nothing", {ledgerRow("a", "stopped", true)}, {}, {}, {{"a", "stopped"}}},
        {"a change of alert state posts again", {ledgerRow("a", "paused", true)}, {"a"}, {}, {{"a", "paused"}}},
        {"a quiet phone without an alert keeps the entry", {ledgerRow("a", "phone_quiet", false)}, {}, {},
         {{"a", "paused"}}},
        {"alerting again in the recorded state posts nothing", {ledgerRow("a", "paused", true)}, {}, {},
         {{"a", "paused"}}},
        {"an explicit false on a stopped verdict is not an alert", {ledgerRow("a", "stopped", false)}, {}, {},
         {{"a", "paused"}}},
        {"reaching withdraws the notified session", {ledgerRow("a", "reaching", false)}, {}, {"a"}, {}},
        {"reaching again withdraws nothing", {ledgerRow("a", "reaching", false)}, {}, {}, {}},
        {"two alerting sessions post in answer order",
         {ledgerRow("c", "stopped", true), ledgerRow("b", "paused", true)}, {"c", "b"}, {}, {{"b", "paused"}, {"c", "stopped"}}},
        {"a session missing from the answer is forgotten without a withdrawal", {ledgerRow("b", "paused", true)}, {}, {},
         {{"b", "paused"}}},
        {"a forgotten session that alerts again is posted anew", {ledgerRow("b", "paused", true), ledgerRow("c", "stopped", true)},
         {"c"}, {}, {{"b", "paused"}, {"c", "stopped"}}},
        {"a row repeated in one answer meets the entry its first copy left",
         {ledgerRow("b", "reaching", false), ledgerRow("b", "stopped", true), ledgerRow("c", "stopped", true)},
         {"b"}, {"b"}, {{"b", "stopped"}, {"c", "stopped"}}},
        {"an empty answer forgets everything and withdraws nothing", {}, {}, {}, {}},
    };
    // Created outside the loop on purpose: a new ledger per step would have no memory, and "the
    // same state again" would post.
    MeetingAudioAlertLedger ledger;
    for (const LedgerStep& step : steps) {
        const MeetingAudioAlertUpdate update = ledger.update(step.answer);
        EXPECT_EQ(ledgerPostedIds(update), step.posted) << step.what;
        EXPECT_EQ(update.resolved, step.resolved) << step.what;
        // The map compares by key, so the order in which a step lists its entries does not matter,
        // unlike the two id lists.
        EXPECT_EQ(ledger.notified, step.notifiedAfter) << step.what;
    }
}

TEST(MeetingAudioAlertLedger, aPostCarriesTheWholeRowOfTheAnswer) {
    MeetingAudioWatch row = ledgerRow("a", "stopped", true);
    row.silenceSeconds = 95;
    MeetingAudioAlertLedger ledger;
    EXPECT_EQ(ledger.update({row}), (MeetingAudioAlertUpdate{{row}, {}}));
}

}  // namespace
