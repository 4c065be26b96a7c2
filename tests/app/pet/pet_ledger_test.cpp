// The ledger's counts, segments and caption, and the dismissals: who may be dropped, what stays
// hidden, and when a dropped row shows again.
#include <gtest/gtest.h>

#include "models/pet/pet_dismissals.h"
#include "models/pet/pet_ledger.h"
#include "pet_model_support.h"

namespace {

using namespace pet_model_support;

// The four numbers of a ledger are running, waiting, finished and not yet opened. Waiting comes
// first in the caption, and a zero count gets no segment. The "NEW" note appears only when nothing
// waits or runs, and it drops its number when all finished entries are new. With nothing finished,
// the fourth number is ignored.
TEST(PetLedgerCaption, namesWhatWaitsRunsAndIsDone) {
    using Kind = PetLedger::SegmentKind;
    const struct {
        PetLedger ledger;
        const char* caption;
        QList<PetLedger::Segment> segments;
    } cases[] = {
        {{0, 0, 0, 2}, "IDLE", {}},
        {{0, 0, 0, 0}, "IDLE", {}},
        {{0, 1, 2, 2}, "1 WAITING \u00B7 2 DONE", {{Kind::waiting, 1}, {Kind::done, 2}}},
        {{1, 2, 3, 1}, "2 WAITING \u00B7 1 RUNNING \u00B7 3 DONE", {{Kind::waiting, 2}, {Kind::running, 1}, {Kind::done, 3}}},
        {{1, 0, 4, 4}, "1 RUNNING \u00B7 4 DONE", {{Kind::running, 1}, {Kind::done, 4}}},
        // The entries not yet opened are a share of the finished ones, never more sessions.
        {{0, 0, 3, 2}, "3 DONE (2 NEW)", {{Kind::done, 3}}},
        {{0, 0, 1, 1}, "1 DONE (NEW)", {{Kind::done, 1}}},
        {{0, 0, 2, 2}, "2 DONE (NEW)", {{Kind::done, 2}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.ledger.caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.ledger.segments(), c.segments) << c.caption;
        // Quiet means exactly that there are no segments, which is also when the caption is
        // "IDLE".
        EXPECT_EQ(c.ledger.isQuiet(), c.segments.isEmpty()) << c.caption;
    }
}

// A row in state "error" counts as waiting, so c and d make 2. The "recent" row counts nowhere,
// because the finished number comes from the entries: 3, of which 2 are unseen.
TEST(PetLedgerResolve, countsRowsAndEntries) {
    const QList<ClaudeSession> sessions = {
        row(QStringLiteral("a"), QStringLiteral("running")), row(QStringLiteral("b"), QStringLiteral("running")),
        row(QStringLiteral("c"), QStringLiteral("waiting")), row(QStringLiteral("d"), QStringLiteral("error")),
        row(QStringLiteral("e"), QStringLiteral("recent")),
    };
    PetCompletion seen;
    seen.seen = true;
    const PetCompletion unseen;
    EXPECT_EQ(PetLedger::resolve(sessions, {seen, unseen, unseen}), (PetLedger{2, 2, 3, 2}));
}

// The session id is fixed, so two of these rows differ only in state and stamp.
ClaudeSession dismissalRow(const QString& state, const QString& updatedAt) {
    ClaudeSession session = row(QStringLiteral("a"), state);
    session.updatedAt = updatedAt;
    return session;
}

// The limit is inclusive: 11:50:00 is exactly 600 seconds before noon and passes, 11:50:01 is 599
// and does not. A running row is refused however old its stamp is.
TEST(PetDismissalsDismissable, needsTenIdleMinutesAndAReadableStamp) {
    const QDateTime now = utc(2026, 3, 7, 12, 0);
    const struct {
        const char* state;
        const char* updatedAt;
        bool dismissable;
    } cases[] = {
        {"recent", "2026-03-07T11:50:00Z", true},  {"recent", "2026-03-07T11:50:01Z", false},
        {"waiting", "2026-03-07T10:00:00Z", true}, {"running", "2026-03-07T10:00:00Z", false},
        {"recent", "yesterday", false},            {"recent", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PetDismissals::isDismissable(
                      dismissalRow(QString::fromUtf8(c.state), QString::fromUtf8(c.updatedAt)), now),
                  c.dismissable)
            << c.state << " " << c.updatedAt;
}

TEST(PetDismissalsHiding, aDroppedRowStaysHiddenUntilItChanges) {
    const ClaudeSession dropped = dismissalRow(QStringLiteral("recent"), QStringLiteral("2026-03-07T10:00:00Z"));
    const ClaudeSession other = row(QStringLiteral("b"), QStringLiteral("recent"));
    PetDismissals dismissals;
    dismissals.dismiss(dropped);
    EXPECT_TRUE(dismissals.hides(dropped));
    EXPECT_EQ(dismissals.filter({dropped, other}).size(), 1);

    // The stamps are all that is stored: a copy made from them (a restart) hides the same row.
    EXPECT_TRUE(PetDismissals(dismissals.stamps()).hides(dropped));

    // One second of newer activity is enough to bring the row back, since the dismissal holds for
    // the stamp it was made with.
    ClaudeSession active = dropped;
    active.updatedAt = QStringLiteral("2026-03-07T10:00:01Z");
    EXPECT_FALSE(dismissals.hides(active));
}

// Pruning with a list that holds the row keeps its dismissal. A list without it forgets the
// dismissal, so the same row shows again even with its stamp unchanged.
TEST(PetDismissalsHiding, aRowMissingFromAPollShowsAgainWhenItReturns) {
    const ClaudeSession dropped = dismissalRow(QStringLiteral("recent"), QStringLiteral("2026-03-07T10:00:00Z"));
    PetDismissals dismissals;
    dismissals.dismiss(dropped);
    dismissals.prune({dropped});
    EXPECT_TRUE(dismissals.hides(dropped));
    dismissals.prune({row(QStringLiteral("b"), QStringLiteral("recent"))});
    EXPECT_TRUE(dismissals.isEmpty());
    EXPECT_FALSE(dismissals.hides(dropped));
}

}  // namespace
