// The Sessions section's decisions over the model's state.
#include "activity/sessions/sessions_list_rules.h"

namespace {

// Turns plain facts about the list, the search and the hooks into texts, row order and button
// flags, keeping no state between calls. The rows pass through visibleSessions first; whether any
// are left reaches sessionsStatus and sessionsBody as visibleEmpty. Both of those put an active
// query before everything else and loading before an error, so header and body tell the same
// story. The window is in seconds: 7 × 86400 = 604800.
constexpr qint64 sessionsOpenedWindowSeconds = 604800;

// Names only the counts above zero and gives nothing when there are none. With age 3, limit 0 and
// oversized 1 the result is "3 older than 7 days · 1 too large not shown". sessionsEmptyCopy
// searches for the closing " not shown", so the two texts must change together.
std::optional<QString> droppedSummary(const SessionListDropped& dropped) {
    QStringList parts;
    if (dropped.age > 0) parts << QString::number(dropped.age) + QStringLiteral(" older than 7 days");
    if (dropped.limit > 0) parts << QString::number(dropped.limit) + QStringLiteral(" over the cap");
    if (dropped.oversized > 0) parts << QString::number(dropped.oversized) + QStringLiteral(" too large");
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QStringLiteral(" · ")) + QStringLiteral(" not shown");
}

bool sessionsOpenedRecently(const ClaudeSession& session, const QDateTime& now) {
    // Comes before the dates, so a live session stays listed however old it is, even with no
    // readable date.
    if (session.alive) return true;
    std::optional<QDateTime> date = session.createdDate();
    // The update stamp stands in only when there is no creation date; a recent update does not
    // rescue a session created long ago.
    if (!date) date = session.updatedDate();
    if (!date) return false;
    // The limit is inclusive: 604800 seconds ago still counts, 604801 does not. A date later than
    // now gives a negative number and counts as recent.
    return date->secsTo(now) <= sessionsOpenedWindowSeconds;
}

}  // namespace

QString sessionsStatus(const SessionsListFacts& facts) {
    if (facts.queryActive)
        return facts.searching ? QStringLiteral("Looking up…") : QStringLiteral("Lookup across Claude, Codex, and Cursor");
    if (facts.loading) return facts.visibleEmpty ? QStringLiteral("Loading…") : QStringLiteral("Refreshing…");
    // An error takes the status line even while rows are listed; sessionsBody keeps drawing those
    // rows.
    if (facts.error) return *facts.error;
    if (facts.visibleEmpty) return QStringLiteral("No sessions");
    switch (facts.clock) {
    case SessionClock::updated:
        // Only this clock mentions dropped sessions; the other two ignore the counts.
        if (const auto summary = droppedSummary(facts.dropped)) return QStringLiteral("Last 7 days · ") + *summary;
        return QStringLiteral("Claude · Codex · Cursor · updated in last 7 days");
    case SessionClock::opened:
        return QStringLiteral("Claude · Codex · Cursor · opened in last 7 days");
    case SessionClock::pinned:
        return QStringLiteral("Claude · Codex · Cursor · pinned");
    }
    return {};
}

QString sessionsEmptyCopy(SessionClock clock, const SessionListDropped& dropped) {
    switch (clock) {
    case SessionClock::opened:
        return QStringLiteral("No sessions opened in the last 7 days. Pins are under Pinned.");
    case SessionClock::pinned:
        return QStringLiteral("No pinned sessions. Star Claude Desktop chats, pin Cursor chats, or pin Codex/ChatGPT "
                              "threads to see them here.");
    case SessionClock::updated:
        break;
    }
    // Without sessions dropped for age the plain sentence below is used, even if others were
    // dropped for the cap or their size. With age 4 and limit 2 the added text reads "4 older than
    // 7 days · 2 over the cap — search to find them."
    if (const auto summary = droppedSummary(dropped); summary && dropped.age > 0) {
        QString text = *summary;
        text.replace(QStringLiteral(" not shown"), QStringLiteral(" — search to find them."));
        return QStringLiteral("No sessions updated on this computer in the last 7 days. ") + text;
    }
    return QStringLiteral("No Claude, Codex, or Cursor sessions updated on this computer in the last 7 days.");
}

SessionsBody sessionsBody(const SessionsListFacts& facts, bool jobRunsEmpty) {
    using Kind = SessionsBody::Kind;
    // The text stays empty because sessionsSearchResults decides what a search shows.
    if (facts.queryActive) return {Kind::searchResults, {}, false};
    // Loading, an error and the switched-off setting replace the body only when there are no rows,
    // so a refresh or a failed load leaves the present rows on screen. Job runs are not shown here
    // either, even when there are some.
    if (facts.visibleEmpty) {
        // Tested before the error, so a new load shows progress even if the last error is still
        // set.
        if (facts.loading) return {Kind::progress, QStringLiteral("Loading sessions…"), false};
        if (facts.error) return {Kind::emptyState, *facts.error, false};
        if (!facts.enabled)
            return {Kind::emptyState,
                    QStringLiteral("Claude sessions are switched off. Turn them on in Advanced → Show Claude sessions."),
                    false};
        return {Kind::emptyState, sessionsEmptyCopy(facts.clock, facts.dropped), false};
    }
    return {Kind::list, {}, facts.clock != SessionClock::pinned && !jobRunsEmpty};
}

QList<ClaudeSession> visibleSessions(const QList<ClaudeSession>& rows, SessionClock clock, const QDateTime& now) {
    QList<ClaudeSession> shown;
    for (const ClaudeSession& session : rows) {
        if (session.isKeepWarm()) continue;
        if (clock == SessionClock::opened && !sessionsOpenedRecently(session, now)) continue;
        if (clock == SessionClock::pinned && !session.pinned) continue;
        shown.append(session);
    }
    // The pinned clock has no stamp of its own and is ordered by the update stamp.
    ClaudeSession::sortByStampDescending(shown, clock == SessionClock::opened ? &ClaudeSession::createdAt
                                                                             : &ClaudeSession::updatedAt);
    return shown;
}

QList<ActivityStatEntry> sessionsStats(const QList<ClaudeSession>& visible) {
    if (visible.isEmpty()) return {};
    qsizetype waiting = 0;
    qsizetype pinned = 0;
    // The counts overlap: a pinned session that waits for a person adds to both.
    for (const ClaudeSession& session : visible) {
        if (ClaudeSession::needsAPerson(session)) ++waiting;
        if (session.pinned) ++pinned;
    }
    const QLocale locale;
    return {{locale.toString(visible.size()), QStringLiteral("LISTED")},
            {locale.toString(waiting), QStringLiteral("WAITING")},
            {locale.toString(pinned), QStringLiteral("PINNED")}};
}

SessionHooksBanner sessionHooksBanner(const SessionHooksFacts& facts) {
    SessionHooksBanner banner;
    // Set before the early returns, so the note survives when no banner line is shown.
    banner.note = facts.note;
    const QString& state = facts.state;
    if (!facts.listEnabled) return banner;
    // Must come before the plain route_absent case, which would otherwise offer an update. No
    // button title is set here, and the view hides a button without one.
    if (state == QLatin1String("route_absent") && facts.server) {
        banner.message = facts.server->title + QStringLiteral(". ") + facts.server->advice;
        banner.showsLine = true;
        return banner;
    }
    if (state == QLatin1String("route_absent")) {
        banner.message = QStringLiteral("Live session state needs Kiv server 6.48.0 or later.");
        banner.buttonTitle = QStringLiteral("Update Server");
        banner.updatesServer = true;
        banner.buttonEnabled = !facts.meetingWorkBlockingRestart;
    } else if (state == QLatin1String("missing")) {
        banner.message = QStringLiteral("Claude Code hooks are not installed: sessions read from their transcripts only.");
        banner.buttonTitle = QStringLiteral("Install hooks");
    } else if (state == QLatin1String("drift") || state == QLatin1String("script_outdated")) {
        banner.message = QStringLiteral("Claude Code hooks need a refresh (") +
                         (state == QLatin1String("drift") ? QStringLiteral("settings changed")
                                                          : QStringLiteral("script outdated")) +
                         QStringLiteral(").");
        banner.buttonTitle = QStringLiteral("Reinstall hooks");
    } else {
        // Every other state, the default "unreachable" among them, shows no line; only the note
        // can remain.
        return banner;
    }
    banner.showsLine = true;
    // Only the install buttons get this treatment. While an install runs the title changes and the
    // button is disabled, so it cannot be started again from here.
    if (!banner.updatesServer) {
        banner.buttonFeatured = true;
        banner.buttonEnabled = !facts.installing;
        if (facts.installing) banner.buttonTitle = QStringLiteral("Installing…");
    }
    return banner;
}

QString sessionSemanticHint(const std::optional<QString>& reason) {
    const QString text = reason.value_or(QString());
    const QString serverError = QStringLiteral("server_error_");
    // The rest of the reason is shown as it came: "server_error_503" ends in "the server returned
    // 503". An absent reason becomes empty text, matches no case and gets the last sentence.
    if (text.startsWith(serverError))
        return QStringLiteral("Keyword only — the server returned ") + text.mid(serverError.size());
    if (text == QLatin1String("server_too_old")) return QStringLiteral("Keyword only — meaning search needs a server update");
    if (text == QLatin1String("server_unreachable"))
        return QStringLiteral("Keyword only — the server did not answer in time");
    if (text == QLatin1String("no_server_token")) return QStringLiteral("Keyword only — no server token available");
    if (text == QLatin1String("no_session_embeddings") || text == QLatin1String("embeddings_unreachable"))
        return QStringLiteral("Keyword only — meaning search needs an OpenAI key");
    return QStringLiteral("Keyword only — meaning search is unavailable");
}

SessionsSearchResults sessionsSearchResults(bool searching, bool hitsEmpty, const std::optional<QString>& error) {
    using Kind = SessionsSearchResults::Kind;
    // Hits win over a running search and over an error, so results already found stay visible.
    if (!hitsEmpty) return {Kind::hits, {}};
    // An error is shown at once, even if the search is still marked as running.
    if (searching && !error) return {Kind::progress, QStringLiteral("Looking up…")};
    if (error) return {Kind::emptyState, *error};
    return {Kind::emptyState, QStringLiteral("No sessions match that lookup.")};
}
