// The Archive tab's state and texts.
#include "activity/messages/archive/archive_pane_rules.h"

#include "activity/messages/list/messages_list_rules.h"

// Pure choices of state and text from plain values. In the state's order, hits come before the
// thin result, so a single hit gives the list and not the section alone. The test for meaningOnly
// has to come before the one for empty: both need a day count of 0, and empty would otherwise
// always win.
ArchivePaneState archivePaneState(const ArchivePaneFacts& facts) {
    if (facts.hasNotice) return ArchivePaneState::notice;
    if (facts.loading) return ArchivePaneState::loading;
    if (facts.hitCount > 0) return ArchivePaneState::hits;
    if (facts.resultIsThin && facts.dayCount == 0) return ArchivePaneState::meaningOnly;
    if (facts.dayCount == 0) return ArchivePaneState::empty;
    return ArchivePaneState::days;
}

QString archiveNoticeSymbol(bool routeAbsent) {
    return routeAbsent ? QStringLiteral("arrow.up.circle") : QStringLiteral("exclamationmark.triangle");
}

QString archiveEmptyText(const QString& query) {
    if (query.isEmpty())
        return QStringLiteral("Nothing is archived yet. Conversations move here at the end of each day.");
    return QStringLiteral("No archived day matched that search.");
}

// Uses the message list's own rule for an entered query, while archiveEmptyText() tests the raw
// text.
bool archiveListShowsSearchMeta(const QString& typedQuery) { return !messagesQueryEntered(typedQuery); }

QString archiveMatchCountLabel(int matches) {
    return QStringLiteral("%1 match%2").arg(matches).arg(matches == 1 ? QString() : QStringLiteral("es"));
}

bool archiveMeaningSectionShown(bool resultIsThin, qsizetype relatedDayCount) {
    return resultIsThin || relatedDayCount > 0;
}
