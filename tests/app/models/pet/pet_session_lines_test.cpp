// The texts the pet writes for a session row: its live line and state caption, its idle and
// finished lines, and its compact age.
#include <gtest/gtest.h>

#include "app/models/session_row_json.h"
#include "models/pet/pet_session_lines.h"
#include "support-app/printers.h"

namespace {

// Decodes small JSON rows through sessionRowOf and compares the texts that the pet_session_lines
// functions make of them. Live lines and captions are table driven: each case holds the JSON of a
// row and both expected texts, and one parameterised body runs for each case. The idle line, the
// outcome line and the ages have plain tests of their own. The age test decodes nothing: it sets
// updatedAt by hand and moves the current time instead.
struct PetLineCase {
    const char* name;
    const char* json;
    const char* liveLine;
    const char* caption;
};

class PetSessionLine : public testing::TestWithParam<PetLineCase> {};

// The expected texts are read as UTF-8 because some hold a middle dot, as in "failed · rate
// limited".
TEST_P(PetSessionLine, reads) {
    const ClaudeSession row = sessionRowOf(GetParam().json);
    EXPECT_EQ(pet_session_lines::liveLine(row), QString::fromUtf8(GetParam().liveLine));
    EXPECT_EQ(pet_session_lines::stateCaption(row), QString::fromUtf8(GetParam().caption));
}

// A job's live line ignores its state: the failed job without a script still reads "running", and
// only its caption says "Failed". The name of a case becomes part of the test's name, so it must
// be unique here and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PetSessionLine,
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

// Without a summary the outcome falls back to "Finished"; a summary is trimmed first, so " done
// \n" gives "done".
TEST(PetSessionLines, idleAndOutcomeLines) {
    EXPECT_EQ(pet_session_lines::idleLine(sessionRowOf(R"({"id": "x"})")), QStringLiteral("idle"));
    EXPECT_EQ(pet_session_lines::outcomeLine(sessionRowOf(R"({"id": "x"})")), QStringLiteral("Finished"));
    EXPECT_EQ(pet_session_lines::outcomeLine(sessionRowOf(R"({"id": "x", "discussionSummary": " done \n"})")), QStringLiteral("done"));
}

TEST(PetSessionLines, compactAges) {
    const QDateTime updated(QDate(2025, 3, 14), QTime(9, 0), QTimeZone::utc());
    ClaudeSession row;
    row.updatedAt = QStringLiteral("2025-03-14T09:00:00Z");
    struct AgeCase {
        qint64 milliseconds;
        const char* label;
    };
    // Ages are cut down to whole units, never rounded up: 59'900 ms reads "59s" and 3'599'000 ms,
    // one second short of an hour, reads "59m". An update that lies 5 s ahead of now is held at
    // "0s". The LL makes the product 34'560'000'000 a 64-bit one; it would overflow a 32-bit int.
    for (const AgeCase& age : {AgeCase{59'900, "59s"}, AgeCase{60'000, "1m"}, AgeCase{3'599'000, "59m"},
                               AgeCase{3'600'000, "1h"}, AgeCase{86'399'000, "23h"}, AgeCase{86'400'000, "1d"},
                               AgeCase{400LL * 86'400'000, "400d"}, AgeCase{-5'000, "0s"}})
        EXPECT_EQ(pet_session_lines::compactAgeLabel(row, updated.addMSecs(age.milliseconds)), QString::fromUtf8(age.label))
            << age.milliseconds;
    // A time that doesn't parse gives no label at all, not an age of zero.
    row.updatedAt = QStringLiteral("yesterday");
    EXPECT_FALSE(pet_session_lines::compactAgeLabel(row, updated));
}

}  // namespace
