// The merge engine status: the route and mode readings, the applied count, and every line the
// engine row shows (mode, mismatch, remaining merges, Mac class, skipped run, first and last run).
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/meetings/meeting_engine_status.h"
#include "support-app/printers.h"

namespace {

// Turns JSON text into a MeetingEngineStatus and checks what the status reads from it and which
// lines it offers. The helper parses the text, reports one that is not an object, and hands the
// object to the constructor; the tests then query the result. Lines that do not apply come back as
// an empty optional, so many checks are about a line being absent. Fields of the wrong type or
// with an unknown value are part of the cases, because a reply must give a usable status even
// then.
MeetingEngineStatus engineStatusOf(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    EXPECT_TRUE(document.isObject()) << json;
    return MeetingEngineStatus(*JSONValue::fromJson(document.object()).objectValue());
}

TEST(MeetingEngineStatusReading, onlyRouteAbsentIsRouteAbsent) {
    EXPECT_FALSE(engineStatusOf(R"({"mode":"apply"})").routeAbsent);
    EXPECT_FALSE(engineStatusOf(R"({"routeState":"refused"})").routeAbsent);
    // The reply also carries a valid mode, and the mode line still asks for the newer server: an
    // absent route takes precedence over the mode.
    const MeetingEngineStatus absent = engineStatusOf(R"({"routeState":"route_absent","mode":"apply"})");
    EXPECT_TRUE(absent.routeAbsent);
    EXPECT_EQ(absent.modeLine(), "Needs Kiv server 6.47.0");
    // An empty reply equals a default status, so the defaults of the type and those of the reader
    // must stay in step.
    EXPECT_EQ(engineStatusOf("{}"), MeetingEngineStatus());
}

TEST(MeetingEngineStatusTexts, modeLineByMode) {
    struct Case {
        const char* json;
        bool known;
        const char* line;
    };
    // Mode names match by exact case. "APPLY" is therefore as unknown as a missing mode, and both
    // give the same sentence instead of a guess.
    for (const Case& c : {
             Case{R"({"mode":"APPLY"})", false, "Kiv could not say how it is merging right now."},
             Case{R"({})", false, "Kiv could not say how it is merging right now."},
             Case{R"({"mode":"imports"})", true, "Kiv merges the meetings it imports"},
             Case{R"({"mode":"advise"})", true, "Suggesting only. Kiv does not change your pipeline's files."},
             Case{R"({"mode":"apply"})", true, "Merging into your meetings, archived and revertible"},
         }) {
        const MeetingEngineStatus status = engineStatusOf(c.json);
        EXPECT_EQ(status.modeKnown(), c.known) << c.json;
        EXPECT_EQ(status.modeLine(), QString::fromUtf8(c.line)) << c.json;
    }
}

TEST(MeetingEngineStatusCounts, appliedMergeCount) {
    struct Case {
        const char* json;
        qint64 count;
    };
    // A numeric applied count is preferred and auto is the substitute. -2 is still a number, so it
    // is raised to 0 and does not fall back to 10; the string "3" is not a number, so 10 is used.
    // With counts as an array there is nothing to read and the result is 0.
    for (const Case& c : {Case{R"({"counts":{"applied":3,"auto":10}})", 3}, Case{R"({"counts":{"auto":10}})", 10},
                          Case{R"({"counts":{"applied":-2,"auto":10}})", 0},
                          Case{R"({"counts":{"applied":"3","auto":10}})", 10}, Case{R"({})", 0},
                          Case{R"({"counts":[1]})", 0}})
        EXPECT_EQ(engineStatusOf(c.json).appliedMergeCount(), c.count) << c.json;
}

TEST(MeetingEngineStatusTexts, firstRunLine) {
    // Any non-empty completion text will do here: "t" is not a time, yet it marks the run as
    // finished. One recording takes the singular.
    const MeetingEngineStatus one = engineStatusOf(R"({"firstRun":{"scanned":1,"completedAt":"t"}})");
    EXPECT_EQ(one.firstRunLine(), "First look finished: 1 recording read");
    EXPECT_FALSE(one.firstRunInProgress());
    // An empty completedAt counts as still running. The counts that were sent are joined in a
    // fixed order, merged, to decide, already merged, and those missing from a reply leave no gap,
    // as the neighbouring cases show.
    const MeetingEngineStatus running =
        engineStatusOf(R"({"firstRun":{"scanned":12,"auto":3,"suggested":2,"alreadyMerged":1,"completedAt":""}})");
    EXPECT_EQ(running.firstRunLine(), QStringLiteral("First look running: 12 recordings read \u00B7 3 merged \u00B7 2 to "
                                                     "decide \u00B7 1 already merged"));
    EXPECT_TRUE(running.firstRunInProgress());
    EXPECT_EQ(engineStatusOf(R"({"firstRun":{"wouldMerge":4,"scanned":2}})").firstRunLine(),
              QStringLiteral("First look running: 2 recordings read \u00B7 4 would merge"));
    // A first run that has read no recordings gives no line, even though the firstRun object is
    // there.
    EXPECT_FALSE(engineStatusOf(R"({"firstRun":{"scanned":0}})").firstRunLine());
}

TEST(MeetingEngineStatusTexts, mismatchWarningNamesBothSides) {
    const QString closing =
        QStringLiteral(". Until both agree, leave the mode where it is, run a meeting sync, then refresh this.");
    EXPECT_EQ(engineStatusOf(R"({"mismatch":true,"mode":"advise","pipelineSees":{"mode":"apply"}})").mismatchWarning(),
              "Kiv's server is on advise and your Kiv pipeline reads apply" + closing);
    // Both modes are unusable here, and the two sides are worded differently: the server's "APPLY"
    // becomes "an unknown mode" and the pipeline's empty mode "something else". Neither raw value
    // reaches the text.
    EXPECT_EQ(engineStatusOf(R"({"mismatch":true,"mode":"APPLY","pipelineSees":{"mode":""}})").mismatchWarning(),
              "Kiv's server is on an unknown mode and your Kiv pipeline reads something else" + closing);
    EXPECT_FALSE(engineStatusOf(R"({"mismatch":false,"mode":"advise"})").mismatchWarning());
}

// The flag alone is not enough. Under apply, and equally with no mode at all, the line stays away.
TEST(MeetingEngineStatusTexts, remainingMergesShowInAdviseModeOnly) {
    EXPECT_TRUE(engineStatusOf(R"({"mergesRemainApplied":true,"mode":"advise"})").mergesRemainAppliedLine());
    EXPECT_FALSE(engineStatusOf(R"({"mergesRemainApplied":true,"mode":"apply"})").mergesRemainAppliedLine());
    EXPECT_FALSE(engineStatusOf(R"({"mergesRemainApplied":true})").mergesRemainAppliedLine());
}

TEST(MeetingEngineStatusTexts, macClassAlarm) {
    const QString second = QStringLiteral(" How meetings are merged here has changed. Check the mode before the next sync.");
    struct Case {
        const char* json;
        std::optional<QString> alarm;
    };
    // standalone and pipeline have their own phrases, an unlisted class such as laptop is shown as
    // sent, and an empty one becomes "a different kind of computer". A recorded class adds the
    // "saw ... and now sees" form. The last case names two different classes and still gives no
    // alarm, because the changed flag decides and the names are not compared.
    for (const Case& c : {
             Case{R"({"macClass":{"changed":true,"observed":"standalone"}})",
                  "Kiv now sees this computer as a computer with no Kiv pipeline." + second},
             Case{R"({"macClass":{"changed":true,"observed":"standalone","recorded":"pipeline"}})",
                  "Kiv saw this computer as a computer with the Kiv pipeline and now sees it as a computer with no Kiv pipeline." +
                      second},
             Case{R"({"macClass":{"changed":true,"observed":"laptop"}})", "Kiv now sees this computer as laptop." + second},
             Case{R"({"macClass":{"changed":true,"observed":""}})",
                  "Kiv now sees this computer as a different kind of computer." + second},
             Case{R"({"macClass":{"changed":false,"observed":"standalone","recorded":"pipeline"}})", std::nullopt},
         })
        EXPECT_EQ(engineStatusOf(c.json).macClassAlarm(), c.alarm) << c.json;
}

TEST(MeetingEngineStatusTexts, skippedAndLastRunLines) {
    EXPECT_EQ(engineStatusOf(R"({"lastRun":{"skippedReason":"inputs_unchanged"}})").skippedReasonLine(),
              "Last run found nothing new to look at.");
    // inputs_unchanged has a sentence of its own, while this other reason is quoted as it came.
    EXPECT_EQ(engineStatusOf(R"({"lastRun":{"skippedReason":"disk full"}})").skippedReasonLine(),
              "Last run did nothing: disk full.");
    EXPECT_FALSE(engineStatusOf(R"({"lastRun":{}})").skippedReasonLine());
    // The time carries the line: a trigger without it gives nothing, while a time without a
    // trigger gives a shorter line with no separator.
    EXPECT_FALSE(engineStatusOf(R"({"lastRun":{"trigger":"import"}})").lastRunLine());
    EXPECT_EQ(engineStatusOf(R"({"lastRun":{"at":"10:00","trigger":"import"}})").lastRunLine(),
              QStringLiteral("Last run 10:00 \u00B7 import"));
    EXPECT_EQ(engineStatusOf(R"({"lastRun":{"at":"10:00"}})").lastRunLine(), "Last run 10:00");
}

}  // namespace
