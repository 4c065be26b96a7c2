// The archive day view's decisions.
#include "activity/messages/archive/archive_day_rules.h"

namespace {

// Pure functions that turn the values passed in into a body kind, a text or an excerpt. They keep
// no state and need no order of calls, so the same input gives the same answer. The counts in the
// subtitle and the search line go through one plural helper, which adds "s" unless the count is
// exactly 1: 0 gives "0 chats", 1 gives "1 chat".
QString archiveDayPlural(qsizetype count, const char* noun) {
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(noun)).arg(count == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

ArchiveDayBody archiveDayBody(const QString& date, bool loading, const std::optional<QString>& notice,
                              qsizetype chatCount) {
    using Kind = ArchiveDayBody::Kind;
    // The order is the rule: loading hides a notice, and a notice hides the chats, even when some
    // are loaded.
    if (loading) return {Kind::progress, QStringLiteral("Reading %1…").arg(date)};
    if (notice) return {Kind::emptyState, *notice};
    if (chatCount == 0) return {Kind::emptyState, QStringLiteral("No conversations were archived on %1.").arg(date)};
    return {Kind::chats, QString()};
}

QString archiveDaySubtitle(const std::optional<QString>& daySummary, qsizetype chatCount) {
    if (daySummary) return *daySummary;
    return archiveDayPlural(chatCount, "chat");
}

QString archiveDaySearchLine(const QString& query, int matchingChats, qsizetype chatCount) {
    // One pass, so that a query holding "%2" stays as typed.
    return QStringLiteral("\"%1\" · %2 of %3")
        .arg(query, QString::number(matchingChats), archiveDayPlural(chatCount, "chat"));
}

QString archiveDayNoMatchLine(const QString& query) {
    return QStringLiteral("No chat on this day contains \"%1\".").arg(query);
}

bool archiveDayFiltersMatches(bool onlyMatches, const QString& query) {
    // With an empty query the switch has no effect, so a switch left on does not hide the chats of
    // a day opened without a search.
    return onlyMatches && !query.isEmpty();
}

QString archiveChatMetaLine(const QString& timeLabel, const QString& countLabel) {
    return timeLabel + QStringLiteral(" · ") + countLabel;
}

QString archiveChatTitle(const QList<ArchiveChat>& chats, qint64 index) {
    // Compares the chat's own index, not its position in the list.
    for (const ArchiveChat& chat : chats)
        if (chat.index == index) return chat.headline();
    return QStringLiteral("Chat %1").arg(index + 1);
}

std::optional<ArchiveChatExcerpt> archiveChatExcerpt(const QString& snippet, const std::optional<QString>& summary) {
    if (!snippet.isEmpty()) return ArchiveChatExcerpt{snippet, false, 3};
    // An empty summary counts as none, so the row gets no blank line.
    if (summary && !summary->isEmpty()) return ArchiveChatExcerpt{*summary, true, 2};
    return std::nullopt;
}
