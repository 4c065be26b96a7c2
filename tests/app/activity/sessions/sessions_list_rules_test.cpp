// The Sessions section's decisions: status line, empty copy, body, the visible sessions, the header
// stats, the hooks banner, the keyword-only hint and the search results' state.
#include <gtest/gtest.h>

#include "activity/sessions/sessions_list_rules.h"
#include "app/activity/sessions_session_support.h"

namespace {

// Runs the Sessions section's rules on small sets of facts, starting from a list that has rows, no
// search, no load and no error. The status and body rules take the first condition that applies,
// so many cases also set a weaker one to show which wins. visibleSessions filters and orders the
// rows for a clock, and sessionsStats then counts whatever rows it is handed. The banner, hint and
// search rules map a state or reason to fixed texts, with a defined answer for values they do not
// know.
SessionsListFacts listFacts() {
    SessionsListFacts facts;
    facts.visibleEmpty = false;
    return facts;
}

}  // namespace

TEST(SessionsListRules, StatusLineFollowsSearchLoadErrorAndClock) {
    // arrange changes a fresh set of facts, and status is the line expected from them.
    struct Case {
        std::function<void(SessionsListFacts&)> arrange;
        QString status;
    };
    // The order follows the precedence: a search beats loading and errors, loading beats an error,
    // and an error beats the dropped counts. Loading reads "Loading…" with no rows and
    // "Refreshing…" over existing ones. The dropped counts are age, cap and size, so {1, 2, 4}
    // gives three parts, while a lone age of 3 gives one. They show only under the updated clock,
    // and an empty list says "No sessions" whatever was dropped.
    const std::vector<Case> cases = {
        {[](SessionsListFacts& f) { f.queryActive = true; f.searching = true; f.loading = true; }, "Looking up…"},
        {[](SessionsListFacts& f) { f.queryActive = true; f.error = "boom"; }, "Lookup across Claude, Codex, and Cursor"},
        {[](SessionsListFacts& f) { f.loading = true; f.visibleEmpty = true; }, "Loading…"},
        {[](SessionsListFacts& f) { f.loading = true; }, "Refreshing…"},
        {[](SessionsListFacts& f) { f.error = "Server stopped"; }, "Server stopped"},
        {[](SessionsListFacts& f) { f.visibleEmpty = true; f.dropped.age = 3; }, "No sessions"},
        {[](SessionsListFacts& f) { f.dropped.age = 3; }, "Last 7 days · 3 older than 7 days not shown"},
        {[](SessionsListFacts& f) { f.dropped = {1, 2, 4}; },
         "Last 7 days · 1 older than 7 days · 2 over the cap · 4 too large not shown"},
        {[](SessionsListFacts&) {}, "Claude · Codex · Cursor · updated in last 7 days"},
        {[](SessionsListFacts& f) { f.clock = SessionClock::opened; f.dropped.age = 3; },
         "Claude · Codex · Cursor · opened in last 7 days"},
        {[](SessionsListFacts& f) { f.clock = SessionClock::pinned; }, "Claude · Codex · Cursor · pinned"},
    };
    for (const Case& c : cases) {
        // The facts are rebuilt for each case, so nothing set by one reaches the next.
        SessionsListFacts facts = listFacts();
        c.arrange(facts);
        EXPECT_EQ(sessionsStatus(facts), c.status);
    }
}

TEST(SessionsListRules, EmptyCopyByClockAndDroppedSummary) {
    // Five rows were dropped for age, but the text for the opened clock does not mention them.
    EXPECT_EQ(sessionsEmptyCopy(SessionClock::opened, {5, 0, 0}),
              "No sessions opened in the last 7 days. Pins are under Pinned.");
    EXPECT_TRUE(sessionsEmptyCopy(SessionClock::pinned, {}).startsWith("No pinned sessions. Star Claude Desktop chats"));
    // The counts are 3 for age, 1 for the cap and 0 for size. The zero is left out, and the
    // sentence sends the reader to search for the rest.
    EXPECT_EQ(sessionsEmptyCopy(SessionClock::updated, {3, 1, 0}),
              "No sessions updated on this computer in the last 7 days. 3 older than 7 days · 1 over the cap — search to "
              "find them.");
    // Only the cap dropped rows: the plain sentence.
    EXPECT_EQ(sessionsEmptyCopy(SessionClock::updated, {0, 2, 0}),
              "No Claude, Codex, or Cursor sessions updated on this computer in the last 7 days.");
}

TEST(SessionsListRules, BodyIsTheFirstCaseThatApplies) {
    using Kind = SessionsBody::Kind;
    // An active query wins even with no visible rows and a load under way, so the results view
    // stays in place while the list refreshes.
    SessionsListFacts search = listFacts();
    search.queryActive = true;
    search.visibleEmpty = true;
    search.loading = true;
    EXPECT_EQ(sessionsBody(search, false).kind, Kind::searchResults);

    SessionsListFacts loading = listFacts();
    loading.visibleEmpty = true;
    loading.loading = true;
    // The error is set beside the load and must not show: progress wins until the load ends.
    loading.error = "x";
    EXPECT_EQ(sessionsBody(loading, false), (SessionsBody{Kind::progress, "Loading sessions…", false}));

    SessionsListFacts failed = listFacts();
    failed.visibleEmpty = true;
    failed.error = "Server stopped";
    // The list is switched off as well, but the error is reported first, since it outranks the
    // advice to switch sessions on.
    failed.enabled = false;
    EXPECT_EQ(sessionsBody(failed, false), (SessionsBody{Kind::emptyState, "Server stopped", false}));

    // Switched off and empty gives the way to turn sessions on, instead of the usual copy about
    // finding none.
    SessionsListFacts off = listFacts();
    off.visibleEmpty = true;
    off.enabled = false;
    EXPECT_EQ(sessionsBody(off, false).text,
              "Claude sessions are switched off. Turn them on in Advanced → Show Claude sessions.");

    // When nothing special applies, the body takes its text from sessionsEmptyCopy, so the two
    // cannot drift apart.
    SessionsListFacts empty = listFacts();
    empty.visibleEmpty = true;
    EXPECT_EQ(sessionsBody(empty, false),
              (SessionsBody{Kind::emptyState, sessionsEmptyCopy(SessionClock::updated, {}), false}));

    // Rows under a refresh stay; job runs show below them except under the pinned clock.
    SessionsListFacts rows = listFacts();
    // The last field of the body says whether job runs follow the list. It turns off when the
    // second argument is true and also under the pinned clock, even with rows on screen.
    rows.loading = true;
    EXPECT_EQ(sessionsBody(rows, false), (SessionsBody{Kind::list, {}, true}));
    EXPECT_EQ(sessionsBody(rows, true), (SessionsBody{Kind::list, {}, false}));
    rows.clock = SessionClock::pinned;
    EXPECT_EQ(sessionsBody(rows, false), (SessionsBody{Kind::list, {}, false}));
}

TEST(SessionsListRules, VisibleSessionsDropKeepWarmAndFollowTheClock) {
    const QDateTime now = sessionsTestNow();
    // Both dates are far outside the seven days, so only the alive flag can bring this row into
    // the opened list.
    ClaudeSession aliveOld = sessionsTestRow("a", "Alive", "2026-03-01T10:00:00Z", "2026-03-01T10:00:00Z");
    aliveOld.alive = true;
    // The update is recent but the creation is not. Under the opened clock the creation decides
    // whenever there is one, so this row is left out.
    const ClaudeSession createdOld = sessionsTestRow("b", "Old", "2026-03-13T10:00:00Z", "2026-03-06T10:00:00Z");
    // With no creation stamp, the update of March 8 lets this row into the opened list. It still
    // comes after "a", created March 1, so the fallback serves the filter and not the order.
    const ClaudeSession updatedOnly = sessionsTestRow("c", "Updated only", "2026-03-08T13:00:00Z");
    const ClaudeSession undated = sessionsTestRow("d", "Undated");
    // A creation date ahead of the present counts as recent and sorts first under the opened
    // clock. As the one pinned row, it is also the whole pinned list.
    ClaudeSession future = sessionsTestRow("e", "Future", {}, "2026-03-20T10:00:00Z");
    future.pinned = true;
    ClaudeSession warm = sessionsTestRow("f", "Keep warm", "2026-03-14T11:00:00Z", "2026-03-14T11:00:00Z");
    warm.name = QStringLiteral("Ready");
    // The input order matters for "d" and "e": neither has an update stamp, and the updated clock
    // returns them in the order given.
    const QList<ClaudeSession> rows{aliveOld, createdOld, updatedOnly, undated, future, warm};
    // If the row did not count as keep-warm, its absence from the lists below would prove nothing.
    ASSERT_TRUE(warm.isKeepWarm());

    // Reducing the rows to their ids checks the choice and the order in one comparison.
    const auto ids = [](const QList<ClaudeSession>& shown) {
        QStringList out;
        for (const ClaudeSession& row : shown) out << row.sessionId;
        return out;
    };
    // Every row but the probe, newest update first; rows without a stamp last.
    EXPECT_EQ(ids(visibleSessions(rows, SessionClock::updated, now)), QStringList({"b", "c", "a", "d", "e"}));
    // Alive, or created (else updated) within seven days; a date ahead of now passes.
    EXPECT_EQ(ids(visibleSessions(rows, SessionClock::opened, now)), QStringList({"e", "a", "c"}));
    EXPECT_EQ(ids(visibleSessions(rows, SessionClock::pinned, now)), QStringList({"e"}));
}

TEST(SessionsListRules, VisibleSessionsOrderByInstantsNotByText) {
    // Same instant written two ways, and an offset stamp that sorts wrongly as text.
    const ClaudeSession offset = sessionsTestRow("late", "Late", "2026-03-14T09:00:00-05:00");
    const ClaudeSession zulu = sessionsTestRow("early", "Early", "2026-03-14T13:00:00Z");
    // The older row is passed first, so a function that merely kept the input order would fail
    // too.
    const QList<ClaudeSession> shown = visibleSessions({zulu, offset}, SessionClock::updated, sessionsTestNow());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.first().sessionId, "late");
}

TEST(SessionsListRules, StatsCountVisibleSessionsOnly) {
    // An empty list gives no entries at all, not a row of zeros.
    EXPECT_TRUE(sessionsStats({}).isEmpty());
    ClaudeSession waiting = sessionsTestRow("w", "Waiting");
    waiting.state = QStringLiteral("waiting");
    ClaudeSession failed = sessionsTestRow("e", "Failed");
    // A failed session is counted with the waiting ones, which makes that figure 2. It is pinned
    // as well, so one session can add to several figures.
    failed.state = QStringLiteral("error");
    failed.pinned = true;
    const QList<ActivityStatEntry> stats = sessionsStats({waiting, failed, sessionsTestRow("x", "Idle")});
    ASSERT_EQ(stats.size(), 3);
    // The count is of the sessions the list shows, which stands beside those it leaves out
    // ("2408 older than 7 days not shown"), never of all the sessions on disk.
    EXPECT_EQ(stats[0].value + " " + stats[0].label, "3 LISTED");
    EXPECT_EQ(stats[1].value + " " + stats[1].label, "2 WAITING");
    EXPECT_EQ(stats[2].value + " " + stats[2].label, "1 PINNED");
}

TEST(SessionsListRules, HooksBannerLineAndButtonPerState) {
    // The first three fields are inputs and the rest is the banner expected from them.
    struct Case {
        QString state;
        bool installing;
        bool blocking;
        bool showsLine;
        QString message;
        QString button;
        bool featured;
        bool enabled;
    };
    // States with no line, including one the rule does not know, give an empty, disabled button.
    // For "missing", installing changes the title and disables the button but leaves the message
    // alone. For "route_absent" the title stays "Update Server" even while installing, and the
    // button is plain instead of featured.
    const std::vector<Case> cases = {
        {"installed", false, false, false, "", "", false, false},
        {"unreachable", false, false, false, "", "", false, false},
        {"something_new", false, false, false, "", "", false, false},
        {"missing", false, false, true,
         "Claude Code hooks are not installed: sessions read from their transcripts only.", "Install hooks", true, true},
        {"missing", true, false, true,
         "Claude Code hooks are not installed: sessions read from their transcripts only.", "Installing…", true, false},
        {"drift", false, false, true, "Claude Code hooks need a refresh (settings changed).", "Reinstall hooks", true,
         true},
        {"script_outdated", false, false, true, "Claude Code hooks need a refresh (script outdated).",
         "Reinstall hooks", true, true},
        {"route_absent", false, false, true, "Live session state needs Kiv server 6.48.0 or later.", "Update Server",
         false, true},
        {"route_absent", true, true, true, "Live session state needs Kiv server 6.48.0 or later.", "Update Server",
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        // The two fixed values are an absent note and the flag that the list is on; the next test
        // turns that flag off.
        const SessionHooksBanner banner = sessionHooksBanner({c.state, c.installing, std::nullopt, true, c.blocking});
        EXPECT_EQ(banner.showsLine, c.showsLine);
        EXPECT_EQ(banner.message, c.message);
        EXPECT_EQ(banner.buttonTitle, c.button);
        EXPECT_EQ(banner.buttonFeatured, c.featured);
        EXPECT_EQ(banner.buttonEnabled, c.enabled);
        // The button does something else in this one state: it updates the server instead of
        // installing hooks, so the flag must go with the state and not with the title.
        EXPECT_EQ(banner.updatesServer, c.state == "route_absent");
    }
}

TEST(SessionsListRules, HooksNoteShowsEvenWhenTheListIsOff) {
    // "missing" would show its line if the list were on. Switching the list off hides the line but
    // not the note, so the result of an install is still reported.
    const SessionHooksBanner banner = sessionHooksBanner({"missing", false, QStringLiteral("Hooks installed."), false, false});
    EXPECT_FALSE(banner.showsLine);
    EXPECT_EQ(banner.note, QStringLiteral("Hooks installed."));
}

TEST(SessionsListRules, SemanticHintPerReason) {
    // Whatever follows "server_error_" is copied into the hint, so 503 appears as it is and a bare
    // prefix leaves the sentence without a number. Both embeddings reasons share one text.
    // Matching respects case, so "SERVER_TOO_OLD" gets the same general hint as no reason at all.
    const std::vector<std::pair<std::optional<QString>, QString>> cases = {
        {QStringLiteral("server_error_503"), "Keyword only — the server returned 503"},
        {QStringLiteral("server_error_"), "Keyword only — the server returned "},
        {QStringLiteral("server_too_old"), "Keyword only — meaning search needs a server update"},
        {QStringLiteral("server_unreachable"), "Keyword only — the server did not answer in time"},
        {QStringLiteral("no_server_token"), "Keyword only — no server token available"},
        {QStringLiteral("no_session_embeddings"), "Keyword only — meaning search needs an OpenAI key"},
        {QStringLiteral("embeddings_unreachable"), "Keyword only — meaning search needs an OpenAI key"},
        {QStringLiteral("SERVER_TOO_OLD"), "Keyword only — meaning search is unavailable"},
        {std::nullopt, "Keyword only — meaning search is unavailable"},
    };
    for (const auto& [reason, hint] : cases) EXPECT_EQ(sessionSemanticHint(reason), hint);
}

TEST(SessionsListRules, SearchResultsStates) {
    using Kind = SessionsSearchResults::Kind;
    // The arguments are whether a search is running, whether there are no hits, and the error.
    // Progress shows only while there is neither a hit nor an error.
    EXPECT_EQ(sessionsSearchResults(true, true, std::nullopt), (SessionsSearchResults{Kind::progress, "Looking up…"}));
    // An error replaces the progress text even while the search is still marked as running.
    EXPECT_EQ(sessionsSearchResults(true, true, QStringLiteral("Server stopped")),
              (SessionsSearchResults{Kind::emptyState, "Server stopped"}));
    EXPECT_EQ(sessionsSearchResults(false, true, std::nullopt),
              (SessionsSearchResults{Kind::emptyState, "No sessions match that lookup."}));
    // Hits hide an error.
    EXPECT_EQ(sessionsSearchResults(true, false, QStringLiteral("Server stopped")).kind, Kind::hits);
}
