// The Messages list's decisions.
#include "activity/messages/list/messages_list_rules.h"

#include "models/search/search_mark.h"

// Holds the list's wording and choices as functions of plain values, with no widget or model in
// sight. The search rules compare two texts: what is typed now, and the query that the archive
// hits answer. Hits count only while that query equals the trimmed typed text, so a result for an
// earlier search is not shown as the answer to a new one. messagesListContent then picks one
// content for the list from the tab, the load status and whether there are turns to show.
QString messagesMeaningHelp() {
    return QStringLiteral("Search by meaning uses your Claude usage. ") +
           QStringLiteral("Off is keyword only, with no model calls. ") +
           QStringLiteral("On, Control offers it when a search comes up thin, ") +
           QStringLiteral("and only asks when you tap. Up to 25 a day.");
}

QString messagesOriginNote() { return QStringLiteral("ROUTINE and TASK mark a run your computer started."); }

QString messagesTrimmedQuery(const QString& typed) { return typed.trimmed(); }

bool messagesQueryEntered(const QString& typed) { return SearchMark::isSearchable(typed); }

QString messagesStatus(RecentGlassesStatus status, qsizetype turnCount) {
    switch (status) {
    case RecentGlassesStatus::idle: return QStringLiteral("Refresh to load");
    case RecentGlassesStatus::loading: return QStringLiteral("Loading…");
    case RecentGlassesStatus::ready:
        // Three turns read "Newest first · 3 turns" and a single one "Newest first · 1 turn".
        return QStringLiteral("Newest first · %1 %2")
            .arg(turnCount)
            .arg(turnCount == 1 ? QStringLiteral("turn") : QStringLiteral("turns"));
    case RecentGlassesStatus::empty: return QStringLiteral("No turns today");
    case RecentGlassesStatus::serverStopped: return QStringLiteral("Server stopped");
    case RecentGlassesStatus::unauthorized: return QStringLiteral("Pairing token rejected");
    case RecentGlassesStatus::error: return QStringLiteral("Could not load messages");
    }
    // The switch names its statuses without a default, so a compiler can warn when a new one is
    // added; a value outside them gives an empty line.
    return {};
}

QString messagesArchiveStatus(bool loading, qsizetype dayCount) {
    // Loading is mentioned only while no days are known. A reload with 3 days listed keeps saying
    // "3 archived days".
    if (dayCount <= 0) return loading ? QStringLiteral("Loading…") : QStringLiteral("No archived days yet");
    return QStringLiteral("Newest first · ") + QString::number(dayCount) +
           (dayCount == 1 ? QStringLiteral(" archived day") : QStringLiteral(" archived days"));
}

QString messagesEmptyCopy(RecentGlassesStatus status) {
    switch (status) {
    case RecentGlassesStatus::serverStopped: return QStringLiteral("Start the Kiv server, then refresh.");
    case RecentGlassesStatus::unauthorized:
        return QStringLiteral("The saved pairing token was rejected. Copy a new token from the Kiv Control panel.");
    case RecentGlassesStatus::error:
        return QStringLiteral("Messages could not be loaded. Open Logs from the Kiv Control panel, then try again.");
    // Covers the remaining statuses, including idle, when nothing has been loaded yet.
    default: return QStringLiteral("No glasses messages have landed today.");
    }
}

QString recentMissCopy(const QString& typed, const QString& hitsQuery, qsizetype hitCount) {
    // The typed text is joined on rather than passed through arg(), so a "%1" in the search text
    // is shown as it is and not filled in.
    const QString quoted = QStringLiteral("No recent message contains \"") + typed + QLatin1Char('"');
    if (hitsQuery == messagesTrimmedQuery(typed) && hitCount >= 1)
        return quoted + QStringLiteral(", but %1 archived day%2 do.")
                            .arg(hitCount)
                            .arg(hitCount == 1 ? QString() : QStringLiteral("s"));
    return quoted + QStringLiteral(". The archive goes back further.");
}

// The order matters: a running search hides any count, and hits for another query ask for Enter.
// Only then is the count read, so a finished search without hits says "0 days".
QString archiveCountLabel(const QString& trimmed, bool searching, const QString& hitsQuery, qsizetype hitCount) {
    if (searching) return QStringLiteral("…");
    if (hitsQuery != trimmed) return QStringLiteral("press Enter to search");
    if (hitCount == 1) return QStringLiteral("1 day");
    return QStringLiteral("%1 days").arg(hitCount);
}

QString crossingCountText(MessagesSubview tab, const QString& value) {
    // A count follows the tab's title as a badge does ("Archive 2 days"); a phrase reads as one
    // after a colon ("Archive: press Enter to search").
    const bool counted = value.isEmpty() || value.front().isDigit() || value == QStringLiteral("…");
    return tabTitle(tab) + (counted ? QStringLiteral(" ") : QStringLiteral(": ")) + value;
}

// Only the typed side is trimmed here, as hitsQuery is compared as it comes. With hits for
// "paris", typing " paris " starts no new search.
bool archiveSearchPending(const QString& typed, const QString& hitsQuery) {
    return messagesQueryEntered(typed) && hitsQuery != messagesTrimmedQuery(typed);
}

QList<GlassesTurn> visibleRecentMessages(const QList<GlassesTurn>& turns, const QString& typed) {
    QList<GlassesTurn> visible;
    for (const GlassesTurn& turn : turns)
        if (SearchMark::matches(typed, {turn.query, turn.text})) visible.append(turn);
    return visible;
}

// The first matching case wins. No turns at all is tested before no visible turns, because an
// empty feed also has nothing visible and would otherwise be reported as a failed search.
MessagesListContent messagesListContent(MessagesSubview tab, RecentGlassesStatus status, bool recentEmpty,
                                        bool visibleEmpty) {
    if (tab == MessagesSubview::archive) return MessagesListContent::archivePane;
    // A reload keeps the turns already listed: the progress would take the user's place with it.
    if (status == RecentGlassesStatus::loading && recentEmpty) return MessagesListContent::loading;
    if (recentEmpty) return MessagesListContent::emptyState;
    if (visibleEmpty) return MessagesListContent::missState;
    return MessagesListContent::recentList;
}

QString messageTitle(const std::optional<qint64>& number) {
    // Tests for a missing number, not for zero, so a turn numbered 0 is titled "Message #0".
    if (!number) return QStringLiteral("Message");
    return QStringLiteral("Message #") + QString::number(*number);
}
