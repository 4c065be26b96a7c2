// The brief card's rules as tables: status line, placeholder, weekdays, option editors, run label
// and the draft's synchronisation.
#include <gtest/gtest.h>

#include "panel/settings/morning_brief_card_rules.h"
#include "support-app/printers.h"

namespace {

using namespace morning_brief_card;
using Settings = MorningBriefSettings;

// Checks the card's rules as plain functions, with no widget involved: each takes settings, a
// server status or a run and returns a text, a flag or an editor description. settingsWith
// supplies settings that differ only in whether they are enabled and when they run next, and the
// status line test uses it for both the draft and the loaded copy. The two larger tables give one
// row per outcome, and their rows also fix which input wins when several apply.
Settings settingsWith(bool enabled, std::optional<QString> nextRunAt) {
    Settings settings;
    settings.enabled = enabled;
    settings.timezone = QStringLiteral("UTC");
    settings.nextRunAt = std::move(nextRunAt);
    return settings;
}

TEST(MorningBriefCardRulesTest, theStatusLineTakesTheFirstRuleThatApplies) {
    const QString next = QStringLiteral("2026-01-05T07:00:00.000Z");
    // The expected text is taken from nextRunLabel, so this test fixes the word in front and not
    // how the time itself is written.
    const QString expectedNext = QStringLiteral("Next ") + *settingsWith(true, next).nextRunLabel();
    struct Case {
        std::optional<QString> gate;
        std::optional<QString> time;
        std::optional<Settings> draft;
        std::optional<Settings> loaded;
        QString line;
    };
    // The order is gate, then a disabled schedule, then the next run, then the daily time, then
    // nothing. The first row has a time and a disabled draft as well, yet the gate wins. A draft
    // replaces the loaded settings as a whole: in the sixth row the draft has no next run, so the
    // loaded one is not used and the line falls back to the time.
    const Case cases[] = {
        {"durable_jobs_off", "07:00", settingsWith(false, next), std::nullopt, "Off while Background jobs are off"},
        {"admissions_closed", std::nullopt, std::nullopt, std::nullopt, "Paused for maintenance"},
        {"ready", "07:00", settingsWith(false, next), std::nullopt, "Off"},
        {std::nullopt, "07:00", settingsWith(true, next), std::nullopt, expectedNext},
        {std::nullopt, "07:00", std::nullopt, settingsWith(true, next), expectedNext},
        {std::nullopt, "07:00", settingsWith(true, std::nullopt), settingsWith(true, next), "Daily at 07:00"},
        {std::nullopt, "07:00", std::nullopt, std::nullopt, "Daily at 07:00"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const Case& entry : cases) {
        ServerStatus status;
        status.morningBriefGate = entry.gate;
        status.morningBriefTime = entry.time;
        EXPECT_EQ(statusLine(status, entry.draft, entry.loaded), entry.line);
    }
}

TEST(MorningBriefCardRulesTest, onlyAnErrorStateReplacesTheWaitingLine) {
    // Even ready shows the waiting line, because only the error: prefix counts. What follows the
    // prefix is shown unchanged.
    for (const char* state : {"", "loading", "ready", "unsupported"}) {
        EXPECT_EQ(placeholder(state).text, "Loading the schedule\u2026");
        EXPECT_FALSE(placeholder(state).isError);
    }
    EXPECT_EQ(placeholder("error:Could not reach the glasses server.").text, "Could not reach the glasses server.");
    EXPECT_TRUE(placeholder("error:x").isError);
}

TEST(MorningBriefCardRulesTest, weekdaysAreStoredAsASortedSet) {
    EXPECT_EQ(weekdayOrder().first().day, 1);
    EXPECT_EQ(weekdayOrder().last().day, 0);
    // Adding 3 and then 0 to {1} gives {0, 1, 3}: the stored list is sorted by number, although
    // the display order above puts 1 first and 0 last.
    EXPECT_EQ(toggledDays(toggledDays({1}, 3, true), 0, true), (QList<qint64>{0, 1, 3}));
    // Removing a day takes out every copy of it, so a stored list with duplicates comes back as a
    // set.
    EXPECT_EQ(toggledDays({3, 1, 1}, 1, false), (QList<qint64>{3}));
    Settings draft;
    draft.sources = {{"a", true, {}}, {"b", false, {}}, {"c", true, {}}};
    EXPECT_EQ(sourcesLabel(draft), "Sources \u00B7 2 on");
}

TEST(MorningBriefCardRulesTest, optionEditorsShowTheStoredValueThenTheDefault) {
    // The fields are filled by position: the fourth is the unit and the last is the default. With
    // no limits given, the editor runs from 0 to 365.
    Settings::OptionSpec integer{"days", "integer", "Days", "days", std::nullopt, std::nullopt, std::nullopt,
                                 JSONValue(7)};
    OptionEditor editor = optionEditor(integer, std::nullopt);
    EXPECT_EQ(editor.kind, OptionEditor::Kind::stepper);
    EXPECT_EQ(editor.number, 7);
    EXPECT_EQ(editor.minimum, 0);
    EXPECT_EQ(editor.maximum, 365);
    EXPECT_EQ(editor.stepperCaption(integer.unit), "Days: 7 days");
    EXPECT_EQ(editor.stepperCaption(std::nullopt), "Days: 7 ");
    // The fraction is dropped and not rounded, so 2.9 becomes 2.
    EXPECT_EQ(optionEditor(integer, JSONValue(2.9)).number, 2);
    EXPECT_EQ(optionEditor(integer, JSONValue("5")).number, 7) << "a value of another kind falls back";
    integer.min = 400;
    // A minimum of 400 lies above the usual upper limit of 365, so the maximum is raised to meet
    // it and the range never runs backwards.
    EXPECT_EQ(optionEditor(integer, std::nullopt).maximum, 400) << "an empty range runs from min to min";
    EXPECT_EQ(storedNumber(8).kind(), JSONValue::Kind::number);

    const Settings::OptionSpec flag{"alerts", "boolean", "Alerts", std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, JSONValue(true)};
    EXPECT_TRUE(optionEditor(flag, std::nullopt).checked);
    EXPECT_FALSE(optionEditor(flag, JSONValue(false)).checked);
    EXPECT_TRUE(optionEditor(flag, JSONValue(0)).checked) << "a number is no switch value";

    const Settings::OptionSpec text{"city", "location", "City", std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, JSONValue("Berlin")};
    const OptionEditor field = optionEditor(text, std::nullopt);
    EXPECT_EQ(field.kind, OptionEditor::Kind::text);
    EXPECT_EQ(field.text, "") << "a text field never shows the default";
    EXPECT_EQ(field.placeholder, "City");
}

TEST(MorningBriefCardRulesTest, runNowNeedsAnIdleHealthyServerWithBackgroundJobs) {
    ServerStatus status;
    status.runtimeState = QStringLiteral("managedHealthy");
    EXPECT_TRUE(runNowEnabled(false, status));
    EXPECT_FALSE(runNowEnabled(true, status));
    status.morningBriefGate = QStringLiteral("durable_jobs_off");
    EXPECT_FALSE(runNowEnabled(false, status));
    // The gate is cleared before the state changes, so the refusal below can only come from the
    // runtime state.
    status.morningBriefGate.reset();
    status.runtimeState = QStringLiteral("managedInPlace");
    EXPECT_FALSE(runNowEnabled(false, status));
    EXPECT_FALSE(applyEnabled(false, false));
}

TEST(MorningBriefCardRulesTest, theRunLabelFollowsTheRunStatus) {
    struct Case {
        const char* status;
        std::optional<qint64> number;
        std::optional<QString> error;
        QList<Settings::SectionOutcome> sections;
        QString label;
    };
    const QString longMessage(300, QLatin1Char('x'));
    // A delivered run with sections counts those marked present. In an error message the newline
    // becomes a space and the two spaces after it stay, which makes three, while the tab at the
    // end is trimmed; long messages are cut to 160 characters. A canceled run leaves out its
    // number, and queued reads as running.
    const Case cases[] = {
        {"completed", 42, std::nullopt, {}, "Last brief delivered #42"},
        {"completed", 42, std::nullopt, {{"a", "A", "present"}}, "Delivered #42 \u00B7 1 of 1 section"},
        {"failed", std::nullopt, "First line\n  second\t", {}, "Last brief failed \u00B7 First line   second"},
        {"submit_failed", std::nullopt, std::nullopt, {}, "Last brief failed"},
        {"failed", std::nullopt, longMessage, {}, "Last brief failed \u00B7 " + longMessage.left(160)},
        {"canceled", 3, std::nullopt, {}, "Last brief canceled"},
        {"interrupted", std::nullopt, std::nullopt, {}, "Last brief interrupted"},
        {"queued", std::nullopt, std::nullopt, {}, "Brief running"},
        {"queued", 9, std::nullopt, {}, "Brief running #9"},
    };
    for (const Case& entry : cases) {
        Settings::Run run;
        run.status = entry.status;
        run.globalMsgNum = entry.number;
        run.errorMessage = entry.error;
        run.sections = entry.sections;
        EXPECT_EQ(runLabel(run), entry.label);
    }
}

TEST(MorningBriefCardRulesTest, theDraftFollowsOnlyANewStamp) {
    EXPECT_TRUE(copiesOnAppearance(false));
    EXPECT_FALSE(copiesOnAppearance(true));
    // An equal stamp means nothing new was loaded, so the draft and any edits in it are kept. A
    // missing stamp counts as a change.
    EXPECT_FALSE(copiesOnStampChange(QString("s1"), "s1"));
    EXPECT_TRUE(copiesOnStampChange(QString("s2"), "s1"));
    EXPECT_TRUE(copiesOnStampChange(std::nullopt, "s1"));
}

}  // namespace
