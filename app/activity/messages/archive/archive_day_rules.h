#pragma once
// The archive day view's decisions: which body it shows, its subtitle, the search bar's line,
// which chats it lists, and the texts of a chat row.

#include <QList>
#include <QString>
#include <optional>

#include "models/messages/archive_models.h"

struct ArchiveDayBody {
    enum class Kind { progress, emptyState, chats };
    Kind kind = Kind::chats;
    // The progress caption or the empty state's text.
    QString text;
    bool operator==(const ArchiveDayBody&) const = default;
};

ArchiveDayBody archiveDayBody(const QString& date, bool loading, const std::optional<QString>& notice,
                              qsizetype chatCount);

// The day's counts from the list of days when it is there (`daySummary`), else the loaded chats.
QString archiveDaySubtitle(const std::optional<QString>& daySummary, qsizetype chatCount);

// "\"road\" · 2 of 5 chats": the query the day was loaded with and the helper's count.
QString archiveDaySearchLine(const QString& query, int matchingChats, qsizetype chatCount);

// The only line of a list that "Only matches" left empty.
QString archiveDayNoMatchLine(const QString& query);

// Whether the day lists only the chats with matches.
bool archiveDayFiltersMatches(bool onlyMatches, const QString& query);

// "09:14 · 3 messages". A chat is named by its headline, never by a number of the app's own: the
// server's own texts count its chats from zero.
QString archiveChatMetaLine(const QString& timeLabel, const QString& countLabel);
// The open chat's title: the headline its row showed, from the day's chats; "Chat " and the index
// counted from one only while the day's chats do not hold it.
QString archiveChatTitle(const QList<ArchiveChat>& chats, qint64 index);

// The excerpt under a chat row's title: the snippet (primary, 3 lines) when there is one, else a
// summary that is not empty (secondary, 2 lines, not trimmed), else none.
struct ArchiveChatExcerpt {
    QString text;
    bool secondary = false;
    int maxLines = 3;
    bool operator==(const ArchiveChatExcerpt&) const = default;
};
std::optional<ArchiveChatExcerpt> archiveChatExcerpt(const QString& snippet, const std::optional<QString>& summary);
