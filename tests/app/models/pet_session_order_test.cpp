// The pet's projections of session rows: keep-warm rows, order, sections, jump target, focus,
// captions, lines, ages and provider marks.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/claude_session.h"
#include "support-app/printers.h"

namespace {

// Checks the pet's view of a session row through the members of ClaudeSession, and the provider
// marks through PetProvider. Rows are decoded from JSON by petRow, which fails the test on a
// refused row but hands back an empty one so that the test can go on. The tests of single rows
// call members on the row itself, while order, sections, jump target and focus are static
// functions that take a whole list. Lines and captions run from a table of cases.
ClaudeSession petRow(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    std::optional<ClaudeSession> row = ClaudeSession::decode(JSONValue::fromJson(document.object()));
    EXPECT_TRUE(row) << json;
    return row.value_or(ClaudeSession{});
}

// The ids keep the order of the list, so one comparison checks both which rows are there and how
// they are sorted.
QStringList petIds(const QList<ClaudeSession>& rows) {
    QStringList ids;
    for (const ClaudeSession& row : rows) ids << row.sessionId;
    return ids;
}

TEST(ClaudeSessionPet, keepWarmTitles) {
    // Case and surrounding white space don't matter. The word "ready" has to be the whole title,
    // while the readiness sentence may have more text after it, here ", reply ok".
    for (const char* title : {"Ready", "  READY\n", "THIS IS AN AUTOMATED LOCAL READINESS CHECK, reply ok"})
        EXPECT_TRUE(ClaudeSession::isKeepWarmSessionTitle(QString::fromUtf8(title))) << title;
    for (const char* title : {"ready now", "not ready", ""})
        EXPECT_FALSE(ClaudeSession::isKeepWarmSessionTitle(QString::fromUtf8(title))) << title;
    // A job's label does not make it keep-warm; only the name does.
    EXPECT_FALSE(petRow(R"({"id": "j", "origin": "job", "jobLabel": "ready"})").isKeepWarm());
}

// The pairs differ in one thing each: the same stale state shows with "alive" and hides without
// it. The keep-warm name in the first row beats both being alive and running.
TEST(ClaudeSessionPet, visibility) {
    EXPECT_FALSE(petRow(R"({"id": "k", "name": "ready", "alive": true, "state": "running"})").isPetVisible());
    EXPECT_TRUE(petRow(R"({"id": "a", "alive": true, "state": "stale"})").isPetVisible());
    EXPECT_TRUE(petRow(R"({"id": "e", "state": "error"})").isPetVisible());
    EXPECT_FALSE(petRow(R"({"id": "r", "state": "recent"})").isPetVisible());
    EXPECT_FALSE(petRow(R"({"id": "s", "state": "stale"})").isPetVisible());
}

// The rows go in with the expected last one first, so an unsorted list can't pass. Running comes
// first whatever its time, then waiting and failed rows together from new to old, then what is
// merely alive. E has no time and so comes after the dated rows of its group.
TEST(ClaudeSessionPet, orderIsWorkingThenNeedingThePersonThenTheRestByActivity) {
    const QList<ClaudeSession> rows = {
        petRow(R"({"id": "A", "state": "recent", "alive": true, "updatedAt": "2025-03-14T12:00:00Z"})"),
        petRow(R"({"id": "B", "state": "waiting", "updatedAt": "2025-03-14T10:00:00Z"})"),
        petRow(R"({"id": "C", "state": "running", "updatedAt": "2025-03-14T08:00:00Z"})"),
        petRow(R"({"id": "D", "state": "error", "updatedAt": "2025-03-14T11:00:00+02:00"})"),
        petRow(R"({"id": "E", "state": "waiting"})"),
        petRow(R"({"id": "hidden", "state": "recent"})"),
    };
    // D is 09:00 UTC: by text it would come before B.
    EXPECT_EQ(petIds(ClaudeSession::petVisibleSessions(rows)), (QStringList{"C", "B", "D", "E", "A"}));

    // Every input row lands in one of the three sections. The idle one also takes the row that
    // petVisibleSessions filters out, so its rows must not be taken for visible ones.
    const ClaudeSession::PetSections sections = ClaudeSession::petSections(rows);
    EXPECT_EQ(petIds(sections.running), QStringList{"C"});
    EXPECT_EQ(petIds(sections.waiting), (QStringList{"B", "D", "E"}));
    EXPECT_EQ(petIds(sections.idle), (QStringList{"A", "hidden"}));
}

TEST(ClaudeSessionPet, jumpTargetIsTheOneRowNeedingThePerson) {
    const ClaudeSession waiting = petRow(R"({"id": "w", "state": "waiting"})");
    const ClaudeSession otherWaiting = petRow(R"({"id": "w2", "state": "waiting"})");
    const ClaudeSession failed = petRow(R"({"id": "f", "state": "error"})");
    const ClaudeSession running = petRow(R"({"id": "r", "state": "running"})");
    // A target exists only if exactly one row needs the person; a waiting and a failed row
    // together already make two. With nothing but a running row there is none to jump to.
    EXPECT_FALSE(ClaudeSession::petWaitingJumpTarget({waiting, otherWaiting}));
    EXPECT_FALSE(ClaudeSession::petWaitingJumpTarget({waiting, failed}));
    EXPECT_FALSE(ClaudeSession::petWaitingJumpTarget({running}));
    // The running row comes first in the list, so this also shows that the target is picked by
    // state and not by place.
    const auto target = ClaudeSession::petWaitingJumpTarget({running, failed});
    ASSERT_TRUE(target);
    EXPECT_EQ(target->id, failed.id);
}

TEST(ClaudeSessionPet, focusPrefersWorkingRows) {
    const ClaudeSession waiting = petRow(R"({"id": "w", "state": "waiting"})");
    const ClaudeSession firstWorking = petRow(R"({"id": "r1", "state": "running"})");
    const ClaudeSession secondWorking = petRow(R"({"id": "r2", "state": "running"})");
    const ClaudeSession idle = petRow(R"({"id": "i", "state": "recent"})");
    // Turns the optional row into a plain text so that one kind of comparison covers a chosen row
    // and no row at all.
    auto focus = [](const QList<ClaudeSession>& rows, std::optional<QString> id) {
        const auto chosen = ClaudeSession::petPreferredFocus(rows, id);
        return chosen ? chosen->sessionId : QStringLiteral("none");
    };
    // The wanted row is waiting here, so it gives way to the first running one. In the next line
    // the wanted row is itself running and stays, although r1 comes before it.
    EXPECT_EQ(focus({waiting, firstWorking, secondWorking}, waiting.id), QStringLiteral("r1"));
    EXPECT_EQ(focus({waiting, firstWorking, secondWorking}, secondWorking.id), QStringLiteral("r2"));
    // With nothing running the wanted row is honoured even behind another one. Without a match, or
    // without an id, the choice falls to the first row, here the idle one and not the waiting one.
    EXPECT_EQ(focus({idle, waiting}, waiting.id), QStringLiteral("w"));
    EXPECT_EQ(focus({idle, waiting}, QStringLiteral("claude:gone")), QStringLiteral("i"));
    EXPECT_EQ(focus({idle, waiting}, std::nullopt), QStringLiteral("i"));
    EXPECT_EQ(focus({}, waiting.id), QStringLiteral("none"));
}

// One row as JSON with the two texts expected from it. The name only serves to tell the cases
// apart in the test output.
struct PetLineCase {
    const char* name;
    const char* json;
    const char* liveLine;
    const char* caption;
};

class ClaudeSessionPetLine : public testing::TestWithParam<PetLineCase> {};

TEST_P(ClaudeSessionPetLine, reads) {
    const ClaudeSession row = petRow(GetParam().json);
    EXPECT_EQ(row.petLiveLine(), QString::fromUtf8(GetParam().liveLine));
    EXPECT_EQ(row.petStateCaption(), QString::fromUtf8(GetParam().caption));
}

// A waiting row names its reason: a permission is lower-cased together with its trimmed detail, so
// " Bash(RM) " gives "permission: bash(rm)". Someone other than "user" is shown by name, while
// "user" and a blank both read "needs you". Underscores in a failure become spaces. A row without
// a state reads "working" but is captioned "Stale".
INSTANTIATE_TEST_SUITE_P(
    Cases, ClaudeSessionPetLine,
    testing::Values(
        PetLineCase{"jobShowsItsScript", R"({"id": "j", "origin": "job", "state": "waiting", "jobScript": "sync.sh"})",
                    "sync.sh", "Waiting"},
        PetLineCase{"jobWithoutScript", R"({"id": "j", "origin": "job", "state": "error"})", "running", "Failed"},
        PetLineCase{"question", R"({"id": "q", "state": "waiting", "waitingKind": "question"})", "question", "Waiting"},
        PetLineCase{"permissionLowerCasedWhole",
                    R"({"id": "p", "state": "waiting", "waitingKind": "permission", "waitingDetail": " Bash(RM) "})",
                    "permission: bash(rm)", "Waiting"},
        PetLineCase{"waitingForUser", R"({"id": "u", "state": "waiting", "waitingFor": "user"})", "needs you",
                    "Waiting"},
        PetLineCase{"waitingForBlank", R"({"id": "u", "state": "waiting", "waitingFor": "   "})", "needs you",
                    "Waiting"},
        PetLineCase{"waitingForOther", R"({"id": "u", "state": "waiting", "waitingFor": " reviewer "})", "reviewer",
                    "Waiting"},
        PetLineCase{"failedWithReason", R"({"id": "f", "state": "error", "failure": "rate_limited"})",
                    "failed · rate limited", "Failed"},
        PetLineCase{"failedAlone", R"({"id": "f", "state": "error"})", "failed", "Failed"},
        PetLineCase{"runningSummary", R"({"id": "r", "state": "running", "discussion_summary": " fixing CI "})",
                    "fixing CI", "Running"},
        PetLineCase{"runningWithout", R"({"id": "r", "state": "running"})", "working", "Running"},
        PetLineCase{"staleCaption", R"({"id": "s"})", "working", "Stale"},
        PetLineCase{"otherCaption", R"({"id": "o", "state": "recent"})", "working", "Idle"}),
    [](const auto& info) { return std::string(info.param.name); });

// The decoded rows have no name and no state, so the fallback texts need nothing but an id; the
// second outcome also shows that a summary loses its line break.
TEST(ClaudeSessionPet, idleAndOutcomeLines) {
    EXPECT_EQ(petRow(R"({"id": "x"})").petIdleLine(), QStringLiteral("idle"));
    EXPECT_EQ(petRow(R"({"id": "x"})").petOutcomeLine(), QStringLiteral("Finished"));
    EXPECT_EQ(petRow(R"({"id": "x", "discussionSummary": " done \n"})").petOutcomeLine(), QStringLiteral("done"));
}

TEST(ClaudeSessionPet, compactAges) {
    const QDateTime updated(QDate(2025, 3, 14), QTime(9, 0), QTimeZone::utc());
    ClaudeSession row;
    row.updatedAt = QStringLiteral("2025-03-14T09:00:00Z");
    // The label for a given distance between the update and now, in milliseconds; a negative
    // distance is an update in the future.
    struct AgeCase {
        qint64 milliseconds;
        const char* label;
    };
    // The pairs sit on both sides of each change of unit: 59'900 ms is still "59s" and 60'000 ms
    // is "1m", 86'399'000 ms is "23h" and 86'400'000 ms is "1d". Days are not turned into a larger
    // unit, so 400 of them stay "400d".
    for (const AgeCase& age : {AgeCase{59'900, "59s"}, AgeCase{60'000, "1m"}, AgeCase{3'599'000, "59m"},
                               AgeCase{3'600'000, "1h"}, AgeCase{86'399'000, "23h"}, AgeCase{86'400'000, "1d"},
                               AgeCase{400LL * 86'400'000, "400d"}, AgeCase{-5'000, "0s"}})
        EXPECT_EQ(row.compactAgeLabel(updated.addMSecs(age.milliseconds)), QString::fromUtf8(age.label))
            << age.milliseconds;
    // The label is optional: for a text that is no time the caller gets nothing to show and must
    // cope with that.
    row.updatedAt = QStringLiteral("yesterday");
    EXPECT_FALSE(row.compactAgeLabel(updated));
}

TEST(ClaudeSessionPet, providerMarks) {
    using PetProvider::Mark;
    // The provider name is trimmed and its case ignored before it is looked up. Two names share
    // the symbol "cpu", and an empty or unknown name falls back to the same mark, so the lookup
    // gives a mark for each of these names.
    EXPECT_EQ(PetProvider::mark(QStringLiteral(" Codex ")), Mark::asset(QStringLiteral("mark-codex")));
    EXPECT_EQ(PetProvider::mark(QStringLiteral("CURSOR")), Mark::asset(QStringLiteral("mark-cursor")));
    EXPECT_EQ(PetProvider::mark(QStringLiteral("OLLAMA")), Mark::symbol(QStringLiteral("cpu")));
    EXPECT_EQ(PetProvider::mark(QStringLiteral("local")), Mark::symbol(QStringLiteral("cpu")));
    EXPECT_EQ(PetProvider::mark(QString()), Mark::asset(QStringLiteral("mark-claude")));
    EXPECT_EQ(PetProvider::mark(QStringLiteral("gemini")), Mark::asset(QStringLiteral("mark-claude")));
    // The same name as an asset and as a symbol are different marks, also as set members.
    EXPECT_NE(Mark::asset(QStringLiteral("cpu")), Mark::symbol(QStringLiteral("cpu")));
    // Three entries leave two members, since the mark of "ollama" equals the symbol "cpu". That
    // takes a hash that agrees with the comparison; a change to one needs the same change to the
    // other.
    const QSet<Mark> marks = {Mark::asset(QStringLiteral("cpu")), Mark::symbol(QStringLiteral("cpu")),
                              PetProvider::mark(QStringLiteral("ollama"))};
    EXPECT_EQ(marks.size(), 2);
    EXPECT_EQ(petRow(R"({"id": "x", "provider": "Codex"})").petProviderMark(), Mark::asset(QStringLiteral("mark-codex")));
}

}  // namespace
