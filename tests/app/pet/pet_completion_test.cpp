// The finished entry: its day key, run and age labels, its stored form read whole or not at all,
// and the session rows rebuilt from it and from a job run.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/pet/pet_completion.h"
#include "models/pet/pet_session_rows.h"
#include "pet_model_support.h"

namespace {

using namespace pet_model_support;

// Name, provider, workspace and script stay at their defaults here, so a test that needs them sets
// them itself.
PetCompletion completionOfJob(const QString& runsDay, int runsToday) {
    PetCompletion entry;
    entry.id = QStringLiteral("claude:job:Nightly");
    entry.sessionId = QStringLiteral("job:Nightly");
    entry.jobLabel = QStringLiteral("Nightly");
    entry.runsDay = runsDay;
    entry.runsToday = runsToday;
    entry.finishedAt = utc(2026, 3, 7, 9, 0);
    return entry;
}

// The key is a calendar date as the given zone sees it, so one instant can have two keys.
TEST(PetCompletionDayKey, isTheLocalDayOfTheZone) {
    // 23:30 UTC on 6 March is already 7 March in Berlin and still 6 March in Los Angeles.
    const QDateTime instant = utc(2026, 3, 6, 23, 30);
    EXPECT_EQ(PetCompletion::dayKey(instant, QTimeZone::utc()), QStringLiteral("2026-03-06"));
    EXPECT_EQ(PetCompletion::dayKey(instant, berlin()), QStringLiteral("2026-03-07"));
    // 05:00 UTC is 21:00 of the evening before in Los Angeles, which is eight hours behind until
    // summer time starts on 8 March 2026.
    EXPECT_EQ(PetCompletion::dayKey(utc(2026, 3, 7, 5, 0), losAngeles()), QStringLiteral("2026-03-06"));
    // The year is padded to four digits, so the key of year 987 keeps the usual width of ten
    // characters.
    EXPECT_EQ(PetCompletion::dayKey(utc(987, 1, 2, 12, 0), QTimeZone::utc()), QStringLiteral("0987-01-02"));
}

// The Julian calendar runs 13 days behind the Gregorian one in this century, so 7 March 2026
// becomes 22 February.
TEST(PetCompletionDayKey, dependsOnTheCalendar) {
    const QCalendar julian(QCalendar::System::Julian);
    EXPECT_EQ(PetCompletion::dayKey(utc(2026, 3, 7, 12, 0), QTimeZone::utc(), julian), QStringLiteral("2026-02-22"));
}

// The word " today" needs runsDay to equal the day of now in the given zone. An entry without a
// day keeps its count but loses the word, and a count of zero or less reads as 1.
TEST(PetCompletionRunsLabel, countsTodayOnlyOnItsOwnDay) {
    const QDateTime noon = utc(2026, 3, 7, 12, 0);
    const struct {
        const char* runsDay;
        int runsToday;
        QDateTime now;
        const char* label;
    } cases[] = {
        {"2026-03-07", 0, noon, "1 run today"},
        {"2026-03-07", -4, noon, "1 run today"},
        {"2026-03-07", 1, noon, "1 run today"},
        {"2026-03-07", 3, noon, "3 runs today"},
        {"", 0, noon, "1 run"},
        {"", 2, noon, "2 runs"},
        // Just after midnight the count of yesterday stays, without " today".
        {"2026-03-07", 3, utc(2026, 3, 8, 0, 0, 1), "3 runs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(completionOfJob(QString::fromUtf8(c.runsDay), c.runsToday).runsLabel(c.now, QTimeZone::utc()),
                  QString::fromUtf8(c.label))
            << c.runsDay << " " << c.runsToday;
}

// The age is cut at each unit, not rounded: 3'599'000 ms is 59 minutes 59 seconds and gives "59m".
// Days are the largest unit here, so twelve of them stay "12d", and a negative age is held at
// "0s".
TEST(PetCompletionCompactAge, roundsDownToTheLargestWholeUnit) {
    const QDateTime finished = utc(2026, 3, 7, 12, 0);
    const struct {
        qint64 milliseconds;
        const char* label;
    } cases[] = {
        {0, "0s"},           {59'999, "59s"},        {60'000, "1m"},      {3'599'000, "59m"}, {3'600'000, "1h"},
        {86'399'000, "23h"}, {86'400'000, "1d"},     {12 * 86'400'000LL, "12d"},
        {-5'000, "0s"},  // a finish in the future
    };
    for (const auto& c : cases)
        EXPECT_EQ(PetCompletion::compactAge(finished, finished.addMSecs(c.milliseconds)), QString::fromUtf8(c.label))
            << c.milliseconds;
}

// Each of the twelve stored fields gets a value unlike its default, so a field lost on the way out
// or back makes the final comparison fail.
TEST(PetCompletionStoredForm, writesEveryFieldAndReadsItBack) {
    PetCompletion entry = completionOfJob(QStringLiteral("2026-03-07"), 2);
    entry.name = QStringLiteral("Nightly");
    entry.provider = QStringLiteral("claude");
    entry.workspace = QStringLiteral("Scheduled job");
    entry.seen = true;
    entry.summary = QStringLiteral("nightly.sh");
    entry.jobScript = QStringLiteral("nightly.sh");
    // 978307200000 ms is the start of 2001 in UTC. The added 1'234'567 ms bring a fraction that a
    // form in whole seconds would lose.
    entry.finishedAt = QDateTime::fromMSecsSinceEpoch(978307200000 + 1'234'567, QTimeZone::utc());

    const QByteArray data = PetCompletion::encodeList({entry});
    const QJsonObject object = QJsonDocument::fromJson(data).array().first().toObject();
    // QJsonObject returns its keys sorted, so this list is alphabetical whatever the order of
    // writing.
    EXPECT_EQ(object.keys(), (QStringList{"finishedAt", "id", "jobLabel", "jobScript", "name", "provider", "runsDay",
                                          "runsToday", "seen", "sessionId", "summary", "workspace"}));
    // Seconds since 2001 with the fraction kept.
    EXPECT_DOUBLE_EQ(object.value("finishedAt").toDouble(), 1234.567);
    // An empty optional never equals a list, so this also checks that the read succeeded.
    EXPECT_EQ(PetCompletion::decodeList(data), QList<PetCompletion>{entry});
}

// Optional fields that the object lacks take their defaults, and a null jobLabel counts as absent,
// so older lists stay readable.
TEST(PetCompletionStoredForm, anEntryFromBeforeTheJobFieldsReadsAsAnUnseenSession) {
    const std::optional<QList<PetCompletion>> read = PetCompletion::decodeList(
        R"([{"id": "claude:a1", "sessionId": "a1", "finishedAt": 10, "name": "Fix", "provider": "claude",
             "workspace": "kiv", "jobLabel": null}])");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1);
    const PetCompletion& entry = read->first();
    EXPECT_FALSE(entry.seen);
    EXPECT_FALSE(entry.isScheduledJob());
    EXPECT_EQ(entry.summary, QString());
    EXPECT_EQ(entry.runsToday, 0);
    EXPECT_EQ(entry.runsDay, QString());
    EXPECT_EQ(entry.finishedAt, QDateTime::fromMSecsSinceEpoch(978307210000, QTimeZone::utc()));
}

// The good entry stands first in each list, so a reader that kept what it had read before the bad
// one would return a value and fail here.
TEST(PetCompletionStoredForm, oneBadEntryRejectsTheWholeList) {
    const char* good = R"({"id": "claude:a", "sessionId": "a", "finishedAt": 1})";
    // The rows cover each required field missing, a null or text finish time, wrong types in
    // required and optional fields, numbers that no int or date can hold (1.5, 1e30, 1e300), and
    // an element that is no object.
    const char* bad[] = {
        R"({"sessionId": "a", "finishedAt": 1})",
        R"({"id": "claude:a", "finishedAt": 1})",
        R"({"id": "claude:a", "sessionId": "a"})",
        R"({"id": "claude:a", "sessionId": "a", "finishedAt": null})",
        R"({"id": "claude:a", "sessionId": "a", "finishedAt": "2026-03-07T00:00:00Z"})",
        R"({"id": 7, "sessionId": "a", "finishedAt": 1})",
        R"({"id": "claude:a", "sessionId": "a", "finishedAt": 1, "seen": "yes"})",
        R"({"id": "claude:a", "sessionId": "a", "finishedAt": 1, "runsToday": 1.5})",
        R"({"id": "claude:a", "sessionId": "a", "finishedAt": 1, "runsToday": 1e30})",
        R"({"id": "claude:a", "sessionId": "a", "finishedAt": 1e300})",
        R"({"id": "claude:a", "sessionId": "a", "finishedAt": 1, "summary": 3})",
        R"("claude:a")",
    };
    for (const char* entry : bad) {
        const QByteArray data = QByteArray("[") + good + "," + entry + "]";
        EXPECT_FALSE(PetCompletion::decodeList(data)) << entry;
    }
    // Unreadable data gives no value, while an empty array gives an empty list, so a caller can
    // tell the two apart.
    EXPECT_FALSE(PetCompletion::decodeList(R"({"id": "claude:a"})"));
    EXPECT_FALSE(PetCompletion::decodeList("not json"));
    EXPECT_EQ(PetCompletion::decodeList("[]"), QList<PetCompletion>{});
}

// The finish time does not reach this row. PetDismissals treats a row with an empty stamp as not
// dismissable.
TEST(PetSessionRows, aSessionEntryComesBackAsALiveRowWithoutUpdateTime) {
    PetCompletion entry;
    entry.id = QStringLiteral("codex:t-1");
    entry.sessionId = QStringLiteral("t-1");
    entry.name = QStringLiteral("Refactor");
    entry.provider = QStringLiteral("codex");
    entry.workspace = QStringLiteral("kiv");
    entry.finishedAt = utc(2026, 12, 16, 1, 5, 9);
    entry.summary = QStringLiteral("Done it");

    const std::optional<ClaudeSession> session = pet_session_rows::fromCompletion(entry);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->id, entry.id);
    EXPECT_EQ(session->sessionId, QStringLiteral("t-1"));
    EXPECT_EQ(session->provider, QStringLiteral("codex"));
    EXPECT_EQ(session->name, QStringLiteral("Refactor"));
    EXPECT_EQ(session->workspace, QStringLiteral("kiv"));
    EXPECT_EQ(session->state, QStringLiteral("recent"));
    EXPECT_TRUE(session->alive);
    EXPECT_EQ(session->updatedAt, QString());
    EXPECT_FALSE(session->isScheduledJob());
}

TEST(PetSessionRows, aJobEntryComesBackAsAJobRowUpdatedAtItsFinish) {
    PetCompletion entry = completionOfJob(QStringLiteral("2026-12-16"), 2);
    entry.provider = QStringLiteral("claude");
    entry.name = QStringLiteral("Nightly");
    entry.workspace = QStringLiteral("Scheduled job");
    entry.jobScript = QStringLiteral("nightly.sh");
    // The 700 ms are cut, not rounded up: 01:05:09.700 becomes "01:05:09Z" in the row.
    entry.finishedAt = utc(2026, 12, 16, 1, 5, 9).addMSecs(700);

    const std::optional<ClaudeSession> session = pet_session_rows::fromCompletion(entry);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->id, QStringLiteral("claude:job:Nightly"));
    EXPECT_FALSE(session->alive);
    EXPECT_TRUE(session->isScheduledJob());
    EXPECT_EQ(session->jobLabel, QStringLiteral("Nightly"));
    EXPECT_EQ(session->jobScript, QStringLiteral("nightly.sh"));
    EXPECT_EQ(session->updatedAt, QStringLiteral("2026-12-16T01:05:09Z"));
}

// The row id is the run id behind "claude:", and the run's start and finish become createdAt and
// updatedAt.
TEST(PetSessionRows, aJobRunBecomesAClaudeJobRow) {
    const ScheduledJobRun run{QStringLiteral("j-9"), QStringLiteral("Backup"), QStringLiteral("backup.sh"),
                              utc(2026, 12, 16, 1, 0), utc(2026, 12, 16, 1, 5, 9)};
    const std::optional<ClaudeSession> session = pet_session_rows::fromJobRun(run);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->id, QStringLiteral("claude:j-9"));
    EXPECT_EQ(session->name, QStringLiteral("Backup"));
    EXPECT_EQ(session->workspace, QStringLiteral("Scheduled job"));
    EXPECT_EQ(session->state, QStringLiteral("recent"));
    EXPECT_FALSE(session->alive);
    EXPECT_EQ(session->createdAt, QStringLiteral("2026-12-16T01:00:00Z"));
    EXPECT_EQ(session->updatedAt, QStringLiteral("2026-12-16T01:05:09Z"));
    EXPECT_EQ(session->origin, QStringLiteral("job"));
    EXPECT_EQ(session->jobScript, QStringLiteral("backup.sh"));

    // A run without a start time still gives a row, with an empty createdAt; the dereference below
    // relies on that.
    ScheduledJobRun unstarted = run;
    unstarted.startedAt.reset();
    EXPECT_EQ(pet_session_rows::fromJobRun(unstarted)->createdAt, QString());
}

// A provider prefix with no session id behind it is not enough for a row.
TEST(PetSessionRows, anEmptyIdGivesNoRow) {
    PetCompletion entry;
    entry.id = QStringLiteral("claude:");
    EXPECT_FALSE(pet_session_rows::fromCompletion(entry));
    EXPECT_FALSE(pet_session_rows::fromJobRun(ScheduledJobRun{}));
}

}  // namespace
