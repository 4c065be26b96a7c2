// The order and the sections the pet shows session rows in: which rows it shows, working first,
// its jump target and its focus.
#include <gtest/gtest.h>

#include "app/models/session_row_json.h"
#include "models/pet/pet_session_order.h"
#include "support-app/printers.h"

namespace {

// Feeds rows decoded from JSON to the pet_session_order functions and compares the results by
// session id, so that a failure shows the order as a short list of names. The visible list and the
// sections are taken from the same rows, which shows where the two treat a row differently. The
// jump target and the focus each give an optional row, so an empty answer is part of what is
// checked.
QStringList petIds(const QList<ClaudeSession>& rows) {
    QStringList ids;
    for (const ClaudeSession& row : rows) ids << row.sessionId;
    return ids;
}

// Being alive is enough to show a stale row, and an error is enough to show one that isn't alive.
// The first row is both alive and running, yet it stays hidden because of its name "ready".
TEST(PetSessionOrder, visibility) {
    EXPECT_FALSE(pet_session_order::isVisible(sessionRowOf(R"({"id": "k", "name": "ready", "alive": true, "state": "running"})")));
    EXPECT_TRUE(pet_session_order::isVisible(sessionRowOf(R"({"id": "a", "alive": true, "state": "stale"})")));
    EXPECT_TRUE(pet_session_order::isVisible(sessionRowOf(R"({"id": "e", "state": "error"})")));
    EXPECT_FALSE(pet_session_order::isVisible(sessionRowOf(R"({"id": "r", "state": "recent"})")));
    EXPECT_FALSE(pet_session_order::isVisible(sessionRowOf(R"({"id": "s", "state": "stale"})")));
}

// The group outranks the time: C has the oldest stamp but is running, so it leads, and A has the
// newest but comes last. Inside the middle group the newest comes first, waiting and failed rows
// mixed, and E, which has no time, ends it.
TEST(PetSessionOrder, orderIsWorkingThenNeedingThePersonThenTheRestByActivity) {
    const QList<ClaudeSession> rows = {
        sessionRowOf(R"({"id": "A", "state": "recent", "alive": true, "updatedAt": "2025-03-14T12:00:00Z"})"),
        sessionRowOf(R"({"id": "B", "state": "waiting", "updatedAt": "2025-03-14T10:00:00Z"})"),
        sessionRowOf(R"({"id": "C", "state": "running", "updatedAt": "2025-03-14T08:00:00Z"})"),
        sessionRowOf(R"({"id": "D", "state": "error", "updatedAt": "2025-03-14T11:00:00+02:00"})"),
        sessionRowOf(R"({"id": "E", "state": "waiting"})"),
        sessionRowOf(R"({"id": "hidden", "state": "recent"})"),
    };
    // D is 09:00 UTC: by text it would come before B.
    EXPECT_EQ(petIds(pet_session_order::visibleSessions(rows)), (QStringList{"C", "B", "D", "E", "A"}));

    // The sections are made from the full list and don't drop the row that visibleSessions leaves
    // out: "hidden" ends up in idle.
    const pet_session_order::Sections sections = pet_session_order::sections(rows);
    EXPECT_EQ(petIds(sections.running), QStringList{"C"});
    EXPECT_EQ(petIds(sections.waiting), (QStringList{"B", "D", "E"}));
    EXPECT_EQ(petIds(sections.idle), (QStringList{"A", "hidden"}));
}

TEST(PetSessionOrder, jumpTargetIsTheOneRowNeedingThePerson) {
    const ClaudeSession waiting = sessionRowOf(R"({"id": "w", "state": "waiting"})");
    const ClaudeSession otherWaiting = sessionRowOf(R"({"id": "w2", "state": "waiting"})");
    const ClaudeSession failed = sessionRowOf(R"({"id": "f", "state": "error"})");
    const ClaudeSession running = sessionRowOf(R"({"id": "r", "state": "running"})");
    // Two rows that need the person give no target, also when one waits and the other failed, as
    // neither is the obvious one to jump to. A running row doesn't count, neither as a target nor
    // against one.
    EXPECT_FALSE(pet_session_order::waitingJumpTarget({waiting, otherWaiting}));
    EXPECT_FALSE(pet_session_order::waitingJumpTarget({waiting, failed}));
    EXPECT_FALSE(pet_session_order::waitingJumpTarget({running}));
    const auto target = pet_session_order::waitingJumpTarget({running, failed});
    // ASSERT ends the test here when there is no target, because the next line reads through the
    // optional.
    ASSERT_TRUE(target);
    EXPECT_EQ(target->id, failed.id);
}

TEST(PetSessionOrder, focusPrefersWorkingRows) {
    const ClaudeSession waiting = sessionRowOf(R"({"id": "w", "state": "waiting"})");
    const ClaudeSession firstWorking = sessionRowOf(R"({"id": "r1", "state": "running"})");
    const ClaudeSession secondWorking = sessionRowOf(R"({"id": "r2", "state": "running"})");
    const ClaudeSession idle = sessionRowOf(R"({"id": "i", "state": "recent"})");
    // The wanted row is passed by its full id, such as "claude:w", while the answer is given as
    // the session id "w", or "none" for no row.
    auto focus = [](const QList<ClaudeSession>& rows, std::optional<QString> id) {
        const auto chosen = pet_session_order::preferredFocus(rows, id);
        return chosen ? chosen->sessionId : QStringLiteral("none");
    };
    // The wanted row is kept only if it is running or nothing else is; otherwise the first running
    // row wins. An id that matches no row counts like no id and gives the first row of the list.
    EXPECT_EQ(focus({waiting, firstWorking, secondWorking}, waiting.id), QStringLiteral("r1"));
    EXPECT_EQ(focus({waiting, firstWorking, secondWorking}, secondWorking.id), QStringLiteral("r2"));
    EXPECT_EQ(focus({idle, waiting}, waiting.id), QStringLiteral("w"));
    EXPECT_EQ(focus({idle, waiting}, QStringLiteral("claude:gone")), QStringLiteral("i"));
    EXPECT_EQ(focus({idle, waiting}, std::nullopt), QStringLiteral("i"));
    EXPECT_EQ(focus({}, waiting.id), QStringLiteral("none"));
}

}  // namespace
