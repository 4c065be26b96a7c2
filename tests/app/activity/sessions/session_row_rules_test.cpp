// What a session row and a job-run row show: tints, badge, accessible name, the metadata items in
// order, the "Opened …" note over the list and the search hits, and the job run's texts.
#include <gtest/gtest.h>

#include "activity/sessions/session_row_rules.h"
#include "design/drawings/kiv_brand.h"
#include "app/activity/sessions_session_support.h"
#include "support-app/locale_clock_text.h"

namespace {

// Builds sessions by hand and checks the items a row would show for them. sessionRowItems takes
// the session, a search snippet, a match label and this context, which fixes the present time,
// zone and locale so the texts are predictable. The set of shared titles is worked out beforehand
// by ambiguousSessionTitles over the list and the search hits, and has to be put into the context
// before a row can show its "Opened" note. Job runs go through jobRunRowItems, which takes the
// zone and locale directly.
SessionRowContext rowContext(QSet<QString> ambiguous = {}) {
    SessionRowContext context;
    context.ambiguousTitles = std::move(ambiguous);
    context.now = sessionsTestNow();
    context.zone = QTimeZone::utc();
    context.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return context;
}

// Only the session is filled in, which is enough for counting titles across hits.
SessionSearchHit rowHit(const ClaudeSession& session) {
    SessionSearchHit hit;
    hit.session = session;
    return hit;
}

}  // namespace

TEST(SessionRowRules, ProviderTintStateTintBadgeAndName) {
    EXPECT_EQ(kivProviderTint("codex"), KivRgba({0.10, 0.55, 0.48}).toQColor());
    EXPECT_EQ(kivProviderTint("cursor"), KivRgba({0.42, 0.38, 0.86}).toQColor());
    // Just the exact lower-case names have a tint of their own. "Codex" with a capital, an unknown
    // provider and an empty name all share the default.
    for (const char* other : {"claude", "Codex", "ollama", ""})
        EXPECT_EQ(kivProviderTint(other), KivRgba({0.78, 0.45, 0.22}).toQColor()) << other;

    EXPECT_EQ(sessionStateTint("waiting")->light().red, KivPalette::amber.light().red);
    EXPECT_EQ(sessionStateTint("running")->light().green, 0.57);
    // The tint for "recent" changes with the theme: ink in the light one, and in the dark one the
    // cream that the palette uses for light.
    EXPECT_EQ(sessionStateTint("recent")->light().blue, KivPalette::ink.light().blue);
    EXPECT_EQ(sessionStateTint("recent")->dark().blue, KivPalette::cream.light().blue);
    // A state without a tint returns nothing, and matching respects case, so callers must check
    // the result before using it.
    EXPECT_FALSE(sessionStateTint("error"));
    EXPECT_FALSE(sessionStateTint("Waiting"));

    ClaudeSession codex = sessionsTestRow("c", "Codex thread");
    // The badge and the spoken name differ for this provider: CODEX on the row, ChatGPT for
    // accessibility.
    codex.provider = QStringLiteral("codex");
    EXPECT_EQ(sessionProviderBadgeText(codex), "CODEX");
    EXPECT_EQ(sessionProviderAccessibleName(codex), "ChatGPT");
    ClaudeSession job = sessionsTestRow("j", "Nightly");
    // The job origin outranks the provider in both the badge and the accessible name.
    job.origin = QStringLiteral("job");
    EXPECT_EQ(sessionProviderBadgeText(job), "SCHEDULED JOB");
    EXPECT_EQ(sessionProviderAccessibleName(job), "Scheduled job");
    // The mark lookup ignores case and surrounding spaces, unlike the tint lookup above. An
    // unknown provider still gets a general symbol.
    EXPECT_EQ(PetProvider::mark(" Cursor "), PetProvider::Mark::asset("mark-cursor"));
    EXPECT_EQ(PetProvider::mark("ollama"), PetProvider::Mark::symbol("cpu"));
}

TEST(SessionRowRules, MetadataItemsFollowTheirConditions) {
    // The context's zone is UTC, so the 09:30Z update reads as 9:30 AM wherever the test runs. The
    // creation date is valid too, but no note appears because the title is not in the ambiguous
    // set.
    ClaudeSession session = sessionsTestRow("s", "Fix the login", "2026-03-14T09:30:00Z", "2026-03-10T08:00:00Z");
    session.pinned = true;
    session.state = QStringLiteral("waiting");
    session.workspace = QStringLiteral("~/code/app");
    session.waitingFor = QStringLiteral("Approve the edit");
    const SessionRowItems items = sessionRowItems(session, QString(), std::nullopt, rowContext());
    EXPECT_EQ(items.title, "Fix the login");
    EXPECT_EQ(items.badge, "CLAUDE");
    EXPECT_TRUE(items.pinned);
    EXPECT_EQ(items.stateChip, QStringLiteral("Waiting"));
    EXPECT_EQ(items.clockHint, support_app::spacedAsTheLocale(rowContext().locale, "Updated 9:30 AM"));
    EXPECT_FALSE(items.openedNote);
    EXPECT_EQ(items.detail, QStringLiteral("~/code/app"));
    EXPECT_FALSE(items.detailIsScript);
    EXPECT_EQ(items.waiting, QStringLiteral("Approve the edit"));
    EXPECT_FALSE(items.matchLabel);
    EXPECT_TRUE(items.snippet.isEmpty());
}

TEST(SessionRowRules, QuietRowShowsNoChipNoHintAndWorkspaceOnlyOnce) {
    // With no name, the workspace becomes the title and is then left out of the detail, so the
    // path is not shown twice. The update stamp cannot be parsed, which removes the clock hint
    // instead of showing a broken one.
    ClaudeSession session = sessionsTestRow("s", QString(), "not a date");
    session.workspace = QStringLiteral("~/code/app");
    session.state = QStringLiteral("recent");
    const SessionRowItems items = sessionRowItems(session, QString(), std::nullopt, rowContext());
    EXPECT_EQ(items.title, "~/code/app");
    EXPECT_FALSE(items.stateChip);
    EXPECT_FALSE(items.clockHint);
    EXPECT_FALSE(items.detail);
    EXPECT_FALSE(items.waiting);

    // The state is still "recent", which has no chip by itself; the queued turns are what bring
    // one.
    session.queuedTurns = 2;
    EXPECT_TRUE(sessionRowItems(session, QString(), std::nullopt, rowContext()).stateChip);
}

TEST(SessionRowRules, ScheduledJobShowsItsScriptElseItsWorkspace) {
    ClaudeSession job = sessionsTestRow("j", QString());
    job.origin = QStringLiteral("job");
    job.jobLabel = QStringLiteral("Nightly digest");
    job.workspace = QStringLiteral("Scheduled job");
    job.jobScript = QStringLiteral("digest.sh");
    SessionRowItems items = sessionRowItems(job, QString(), std::nullopt, rowContext());
    EXPECT_EQ(items.detail, QStringLiteral("digest.sh"));
    EXPECT_TRUE(items.detailIsScript);
    // Without a script the detail falls back to the workspace and detailIsScript turns off, so the
    // flag always matches what the detail holds here.
    job.jobScript.clear();
    items = sessionRowItems(job, QString(), std::nullopt, rowContext());
    EXPECT_EQ(items.detail, QStringLiteral("Scheduled job"));
    EXPECT_FALSE(items.detailIsScript);
}

TEST(SessionRowRules, AmbiguousTitlesCountDistinctSessionsOverListAndHits) {
    // Titles are compared with outer spaces removed but with their case kept: " Refactor " and
    // "Refactor" are the same name, "REFACTOR" is another.
    const ClaudeSession first = sessionsTestRow("a", " Refactor ", {}, "2026-03-12T10:00:00Z");
    const ClaudeSession second = sessionsTestRow("b", "Refactor", {}, "not a date");
    const ClaudeSession upper = sessionsTestRow("c", "REFACTOR");
    // The same session in the list and among the hits counts once.
    EXPECT_TRUE(ambiguousSessionTitles({first, upper}, {rowHit(first)}).isEmpty());
    // The set holds the trimmed form, and the row built from " Refactor " below still finds itself
    // in it, so both sides must trim alike.
    const QSet<QString> ambiguous = ambiguousSessionTitles({first}, {rowHit(second), rowHit(upper)});
    EXPECT_EQ(ambiguous, QSet<QString>({"Refactor"}));

    const SessionRowItems dated = sessionRowItems(first, QString(), std::nullopt, rowContext(ambiguous));
    EXPECT_EQ(dated.openedNote, QStringLiteral("Opened Mar 12"));
    EXPECT_EQ(dated.openedTooltip, "Another session on screen has the same name. This one was opened Mar 12.");
    // An unparsable creation never shows the note.
    EXPECT_FALSE(sessionRowItems(second, QString(), std::nullopt, rowContext(ambiguous)).openedNote);
}

TEST(SessionRowRules, SearchHitRowCarriesSnippetAndMatchLabel) {
    // The tags stay in the title as ordinary characters, so whatever draws it must treat it as
    // plain text.
    const ClaudeSession session = sessionsTestRow("s", "<b>x</b>");
    const SessionRowItems items =
        sessionRowItems(session, QStringLiteral("…the failing test…"), QStringLiteral("Keyword"), rowContext());
    EXPECT_EQ(items.title, "<b>x</b>");
    EXPECT_EQ(items.snippet, "…the failing test…");
    EXPECT_EQ(items.matchLabel, QStringLiteral("Keyword"));
}

TEST(SessionRowRules, JobRunRowTexts) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The two times are the start and the finish. The row's clock shows the finish, 7:01 AM, and
    // the duration is the 90 seconds between them.
    ScheduledJobRun run{"r1", "Nightly digest", "digest.sh", QDateTime(QDate(2026, 3, 14), QTime(7, 0), QTimeZone::utc()),
                        QDateTime(QDate(2026, 3, 14), QTime(7, 1, 30), QTimeZone::utc())};
    EXPECT_EQ(jobRunRowItems(run, QTimeZone::utc(), english),
              (JobRunRowItems{"Nightly digest", QStringLiteral("digest.sh"),
                               support_app::spacedAsTheLocale(english, "7:01 AM"), QStringLiteral("1m 30s")}));
    // Without a start there is no duration, and an empty script becomes an absent item instead of
    // a blank one.
    run.startedAt.reset();
    run.script.clear();
    const JobRunRowItems bare = jobRunRowItems(run, QTimeZone::utc(), english);
    EXPECT_FALSE(bare.script);
    EXPECT_FALSE(bare.duration);
}

TEST(SessionRowRules, ProviderMarksAreCarriedTemplates) {
    for (const char* name : {"mark-claude", "mark-codex", "mark-cursor"}) {
        // Each mark is looked up by name and must come back as a template image with the same 24
        // by 24 size. The name is added to the message so a failure shows which mark broke.
        const KivTemplateImage mark = KivBrand::svg(QString::fromLatin1(name));
        EXPECT_TRUE(mark.isTemplate()) << name;
        EXPECT_EQ(mark.size(), QSizeF(24, 24)) << name;
    }
}
