// What a pet row shows and offers for a live session or a finished entry, the provider colours,
// the second line of look-alike rows and which row keeps the hover.
#include <gtest/gtest.h>

#include "app/pet/pet_model_support.h"
#include "design/look/kiv_palette.h"
#include "pet/views/rules/pet_row_rules.h"

namespace {

using pet_model_support::jobRow;
using pet_model_support::row;
using pet_model_support::utc;
using A = PetRowAction;

// Every age expected in these tests is counted back from this moment.
const QDateTime rowRulesNow = utc(2025, 3, 14, 9, 30);
// Gives 24-hour clock times, so the expected texts do not follow the locale of the machine.
const QLocale rowRulesGerman(QStringLiteral("de_DE"));

// The update time goes in as raw text, which lets a test hand over one that cannot be read as a
// date.
ClaudeSession rowRulesSession(const QString& id, const QString& state, const QString& updatedAt) {
    ClaudeSession session = row(id, state);
    session.updatedAt = updatedAt;
    return session;
}

// Finished 25 minutes before the fixed now, which is where the age of 25m comes from. The id is
// the provider and the session id joined by a colon, the form in which look-alike ids are
// reported.
PetCompletion rowRulesEntry(const QString& sessionId, const QString& name, const QString& summary) {
    PetCompletion entry;
    entry.id = QStringLiteral("claude:") + sessionId;
    entry.sessionId = sessionId;
    entry.name = name;
    entry.summary = summary;
    entry.provider = QStringLiteral("claude");
    entry.workspace = QStringLiteral("Kiv");
    entry.finishedAt = utc(2025, 3, 14, 9, 5);
    return entry;
}

TEST(PetRowRules, ProviderColoursCompareTheExactText) {
    struct Case {
        const char* provider;
        KivRgba colour;
    };
    // The match neither trims nor folds case, so "Codex" and " cursor" count as unknown, and every
    // unknown provider here gets the same colour as claude.
    const Case cases[] = {
        {"codex", {0.10, 0.55, 0.48}}, {"cursor", {0.42, 0.38, 0.86}}, {"claude", {0.78, 0.45, 0.22}},
        {"Codex", {0.78, 0.45, 0.22}}, {" cursor", {0.78, 0.45, 0.22}}, {"ollama", {0.78, 0.45, 0.22}},
    };
    for (const Case& c : cases) EXPECT_EQ(kivProviderTint(c.provider), c.colour.toQColor()) << c.provider;
}

TEST(PetRowRules, SessionRowsTakeTheirTextsStatesAndActionsFromTheSession) {
    ClaudeSession running = rowRulesSession("r", "running", "2025-03-14T09:00:00Z");
    running.discussionSummary = QStringLiteral("  refactoring the poll  ");
    ClaudeSession waiting = rowRulesSession("w", "waiting", "2025-03-14T09:29:30Z");
    // An update time that cannot be parsed leaves the age empty instead of showing a wrong one.
    ClaudeSession idle = rowRulesSession("i", "recent", "not a date");
    ClaudeSession job = jobRow("j", "running", "Nightly backup");
    job.updatedAt = QStringLiteral("2025-03-13T09:30:00Z");
    // The flags stand, in order, for offering a message, offering to clear the row, and being able
    // to jump to the platform. The expected action lists below follow from them.
    const PetRowRules::SessionFacts all{true, true, true};
    const PetRowRules::SessionFacts none{false, false, true};

    // The summary loses its outer spaces and becomes the title, while the session's name is the
    // outcome. With the jump available, a click goes to the platform.
    const PetRowContent mission = PetRowRules::missionRow(running, PetRowTint::green, none, rowRulesNow, {});
    EXPECT_EQ(mission.outcome, "Session r");
    EXPECT_EQ(mission.title, "refactoring the poll");
    EXPECT_EQ(mission.age, "30m");
    EXPECT_EQ(mission.workspace, "kiv");
    EXPECT_EQ(mission.tint, PetRowTint::green);
    EXPECT_TRUE(mission.breathing);
    EXPECT_FALSE(mission.dim);
    EXPECT_EQ(mission.primary, A::openInPlatform);
    EXPECT_EQ(mission.actions, (QList<A>{A::openInPlatform, A::openInControl}));
    EXPECT_EQ(mission.mark, PetProvider::Mark::asset("mark-claude"));

    // A waiting session asks for attention in its title and does not breathe; only the running one
    // does. Clearing a live session only drops it from the list, and its help text says so, unlike
    // the wording for finished entries.
    const PetRowContent asking = PetRowRules::missionRow(waiting, PetRowTint::amber, all, rowRulesNow, {});
    EXPECT_EQ(asking.title, "needs you");
    EXPECT_EQ(asking.age, "30s");
    EXPECT_FALSE(asking.breathing);
    EXPECT_EQ(asking.actions, (QList<A>{A::openInPlatform, A::openInControl, A::send, A::clear}));
    EXPECT_EQ(asking.clearLabel, "Drop from the list");
    EXPECT_EQ(asking.clearHelp, "Drop from the pet list. The session keeps running.");

    const PetRowContent quiet = PetRowRules::idleRow(idle, none, rowRulesNow, {});
    EXPECT_EQ(quiet.title, "idle");
    EXPECT_EQ(quiet.age, "");
    EXPECT_TRUE(quiet.dim);
    EXPECT_FALSE(quiet.breathing);
    EXPECT_EQ(quiet.tint, PetRowTint::secondary);
    // The tolerance is needed because QColor stores its channels as integers, so 0.75 does not
    // come back exactly.
    EXPECT_NEAR(quiet.markTint.alphaF(), 0.75, 0.001);

    // The jump flag is set here too, but a scheduled job has no session to open in the platform,
    // so that action is left out and a click opens the session view.
    const PetRowContent scheduled = PetRowRules::missionRow(job, PetRowTint::green, none, rowRulesNow, {});
    EXPECT_EQ(scheduled.outcome, "Nightly backup");
    EXPECT_EQ(scheduled.title, "nightly.sh");
    EXPECT_EQ(scheduled.age, "1d");
    EXPECT_EQ(scheduled.workspace, "Scheduled job");
    EXPECT_EQ(scheduled.primary, A::openInControl);
    EXPECT_EQ(scheduled.actions, QList<A>{A::openInControl});
}

TEST(PetRowRules, WithoutTheJumpARowOffersNoOpenInPlatformAndAClickOpensTheSessionView) {
    // From here on this variable hides the helper function of the same name, so sessions in this
    // test have to come from rowRulesSession.
    const PetRowContent row =
        PetRowRules::missionRow(rowRulesSession("r", "running", ""), PetRowTint::green, {true, false, false},
                                rowRulesNow, {});
    EXPECT_EQ(row.primary, A::openInControl);
    EXPECT_EQ(row.actions, (QList<A>{A::openInControl, A::send}));
}

TEST(PetRowRules, LocalModelsShowTheProcessorSymbolInClaudesColour) {
    // Unlike the colour lookup, the check for a local model ignores case and outer spaces, so "
    // Local " counts as one.
    for (const char* provider : {"ollama", " Local "}) {
        ClaudeSession session = row("m", "running", provider);
        const PetRowContent content = PetRowRules::missionRow(session, PetRowTint::green, {}, rowRulesNow, {});
        EXPECT_EQ(content.mark, PetProvider::Mark::symbol("cpu")) << provider;
        EXPECT_EQ(content.markTint, (KivRgba{0.78, 0.45, 0.22}.toQColor())) << provider;
    }
}

TEST(PetRowRules, LookAlikeSessionsShowTheirStartTimeUnlessItCannotBeRead) {
    // The state plays no part in telling rows apart: a running and a waiting session with the same
    // name and workspace still look alike.
    ClaudeSession first = row("a", "running");
    first.createdAt = QStringLiteral("2025-03-14T09:05:00Z");
    ClaudeSession second = row("b", "waiting");
    second.createdAt = QStringLiteral("2025-03-14T08:41:00Z");
    ClaudeSession unreadable = row("c", "waiting");
    first.name = second.name = unreadable.name = QStringLiteral("Same");
    ClaudeSession elsewhere = row("d", "waiting");
    elsewhere.name = QStringLiteral("Same");
    // A different workspace is enough to tell this one from the others, so it stays out of the set
    // and keeps its workspace as the second line.
    elsewhere.workspace = QStringLiteral("other");
    const QList<ClaudeSession> sessions{first, second, unreadable, elsewhere};
    const QSet<QString> lookAlikes = PetRowRules::indistinguishableSessionIDs(sessions);
    EXPECT_EQ(lookAlikes, (QSet<QString>{"claude:a", "claude:b", "claude:c"}));
    // Berlin is an hour ahead of UTC in mid-March, before summer time begins, so 09:05 UTC reads
    // 10:05. Passing the zone keeps the result independent of the machine.
    const QTimeZone zone = pet_model_support::berlin();
    struct Case {
        // The cases refer to the sessions above instead of copying them, so those have to outlive
        // the array.
        const ClaudeSession& session;
        const char* second;
    };
    // The third session is among the look-alikes, but without a readable start time it falls back
    // to its workspace.
    const Case cases[] = {{first, "10:05"}, {second, "09:41"}, {unreadable, "kiv"}, {elsewhere, "other"}};
    for (const Case& c : cases)
        EXPECT_EQ(PetRowRules::slotSecondLine(c.session, lookAlikes, rowRulesGerman, zone), c.second)
            << c.session.id.toStdString();
}

TEST(PetRowRules, FinishedEntriesFallBackToFinishedAndJobsShowTheirRuns) {
    PetCompletion blank = rowRulesEntry("blank", "", "");
    PetCompletion summaryOnly = rowRulesEntry("summary", "", "Fixed the build");
    PetCompletion seen = rowRulesEntry("seen", "Refactor", "");
    seen.seen = true;
    // Named as the Sessions row names the session: markdown made plain.
    PetCompletion markdown = rowRulesEntry("markdown", "# Fix the **build**", "");
    PetCompletion job = rowRulesEntry("job:Backup", "Backup", "done");
    job.id = QStringLiteral("claude:job:Backup");
    job.jobLabel = QStringLiteral("Backup");
    job.workspace = QStringLiteral("Scheduled job");
    job.runsToday = 3;
    // The day key is made from the same moment and zone that completionRow is given below, so the
    // three runs count as today's. A key from another zone could name a different day around
    // midnight.
    job.runsDay = PetCompletion::dayKey(rowRulesNow, QTimeZone::utc());
    struct Case {
        const PetCompletion& entry;
        const char* outcome;
        const char* title;
        bool dim;
        QList<A> actions;
    };
    // A name wins over the summary for the outcome, and a missing summary leaves "Finished" as the
    // title. With only a summary, both lines show it. The job shows its run count instead of its
    // summary "done" and cannot be opened in the platform. No finished entry offers a message.
    const Case cases[] = {
        {blank, "Finished", "Finished", false, {A::openInPlatform, A::openInControl, A::clear}},
        {summaryOnly, "Fixed the build", "Fixed the build", false, {A::openInPlatform, A::openInControl, A::clear}},
        {seen, "Refactor", "Finished", true, {A::openInPlatform, A::openInControl, A::clear}},
        {markdown, "Fix the build", "Finished", false, {A::openInPlatform, A::openInControl, A::clear}},
        {job, "Backup", "3 runs today", false, {A::openInControl, A::clear}},
    };
    for (const Case& c : cases) {
        const PetRowContent content =
            PetRowRules::completionRow(c.entry, rowRulesNow, {}, true, QLocale::c(), QTimeZone::utc());
        EXPECT_EQ(content.outcome, c.outcome) << c.entry.id.toStdString();
        EXPECT_EQ(content.title, c.title) << c.entry.id.toStdString();
        EXPECT_EQ(content.dim, c.dim) << c.entry.id.toStdString();
        EXPECT_EQ(content.actions, c.actions) << c.entry.id.toStdString();
        // A click on a finished entry opens the session view even where the platform is offered,
        // whereas a live session with the jump goes to the platform first.
        EXPECT_EQ(content.primary, A::openInControl);
        EXPECT_EQ(content.tint, PetRowTint::gold);
        EXPECT_EQ(content.age, "25m");
        EXPECT_FALSE(content.breathing);
        EXPECT_EQ(content.clearLabel, "Clear this entry");
        EXPECT_EQ(content.clearHelp, "Clear this finished entry");
    }
}

TEST(PetRowRules, LookAlikeEntriesShowTheirFinishTime) {
    const PetCompletion first = rowRulesEntry("a", "Same", "");
    PetCompletion second = rowRulesEntry("b", "Same", "");
    // Fifteen minutes before the first entry, so the two times tell the rows apart: 08:50 UTC is
    // 09:50 in Berlin.
    second.finishedAt = utc(2025, 3, 14, 8, 50);
    const PetCompletion other = rowRulesEntry("c", "Other", "");
    const QSet<QString> lookAlikes = PetRowRules::indistinguishableCompletionIDs({first, second, other});
    const QTimeZone zone = pet_model_support::berlin();
    EXPECT_EQ(PetRowRules::slotSecondLine(first, lookAlikes, rowRulesGerman, zone), "10:05");
    EXPECT_EQ(PetRowRules::slotSecondLine(second, lookAlikes, rowRulesGerman, zone), "09:50");
    EXPECT_EQ(PetRowRules::slotSecondLine(other, lookAlikes, rowRulesGerman, zone), "Kiv");
}

TEST(PetRowRules, ActionLooksNameTheirSymbolsHelpAndMenuItems) {
    const PetRowContent row = PetRowRules::completionRow(rowRulesEntry("a", "A", ""), rowRulesNow, {});
    struct Case {
        A action;
        PetRowActionLook look;
    };
    const Case cases[] = {
        {A::openInPlatform, {"arrow.up.forward.app", "Open in platform", "Open in platform"}},
        {A::openInControl, {"text.alignleft", "Open the session view in Kiv Control", "Open the session view"}},
        {A::send, {"paperplane", "Message this session", "Message this session"}},
        {A::clear, {"xmark", "Clear this finished entry", "Clear this entry"}},
    };
    for (const Case& c : cases) {
        // The row is passed along because the words for clearing depend on it: the expected help
        // and menu label are the ones completionRow puts into the content.
        const PetRowActionLook look = PetRowRules::actionLook(c.action, row);
        EXPECT_EQ(look.symbol, c.look.symbol);
        EXPECT_EQ(look.help, c.look.help);
        EXPECT_EQ(look.menuLabel, c.look.menuLabel);
    }
}

TEST(PetRowRules, MovingFromOneRowToTheNextKeepsTheNextHoveredInEitherEventOrder) {
    using PetRowRules::hoverAfterEnter;
    using PetRowRules::hoverAfterLeave;
    const std::optional<QString> none;
    EXPECT_EQ(hoverAfterEnter(hoverAfterLeave(QString("a"), "a"), "b"), QString("b"));
    // Here the new row's enter arrives before the old row's leave. The late leave names "a", which
    // is no longer hovered, so it is ignored; clearing without comparing the ids would lose the
    // hover on "b".
    EXPECT_EQ(hoverAfterLeave(hoverAfterEnter(QString("a"), "b"), "a"), QString("b"));
    EXPECT_EQ(hoverAfterLeave(QString("b"), "b"), none);
}

}  // namespace
