#pragma once
// What the Messages list shows, decided from plain values: the header's status line, the empty and
// miss copies, the Archive count of the crossing strip, whether the strip shows, whether entering
// the Archive tab starts a keyword search, and which content fills the list. One search text
// serves both tabs, so every rule says whether it takes the text as typed or trimmed.

#include <QList>
#include <QString>

#include "activity/activity_tabs.h"
#include "models/messages/glasses_turn.h"

// The text of the "Meaning" checkbox's tooltip.
QString messagesMeaningHelp();
// The note above today's rows.
QString messagesOriginNote();

// The search text trimmed of white space and line breaks at both ends.
QString messagesTrimmedQuery(const QString& typed);
// The trimmed text has enough user-perceived characters to filter, search and show the strip.
bool messagesQueryEntered(const QString& typed);

// The header's detail line, from the status alone; `turnCount` counts all of today's turns.
// (While the server's status knows it does not run, the section frame says so in their place.)
QString messagesStatus(RecentGlassesStatus status, qsizetype turnCount);
QString messagesEmptyCopy(RecentGlassesStatus status);
// The header while Archive is chosen: its title and its detail line over the archived days.
inline const QString messagesArchiveTitle = QStringLiteral("Message archive");
QString messagesArchiveStatus(bool loading, qsizetype dayCount);
// The body when the query matches none of today's turns; the day count is taken only from hits
// that answer exactly this query.
QString recentMissCopy(const QString& typed, const QString& hitsQuery, qsizetype hitCount);
// The Archive entry's value in the crossing strip, given the trimmed query.
QString archiveCountLabel(const QString& trimmed, bool searching, const QString& hitsQuery, qsizetype hitCount);
// The crossing strip's entry text: the tab's title, then a count after a space or a phrase after a
// colon.
QString crossingCountText(MessagesSubview tab, const QString& value);
// Entering the Archive tab starts a keyword search: the query is entered and the hits answer
// another text (or none).
bool archiveSearchPending(const QString& typed, const QString& hitsQuery);

// Today's turns that the query matches, in feed order.
QList<GlassesTurn> visibleRecentMessages(const QList<GlassesTurn>& turns, const QString& typed);

enum class MessagesListContent { archivePane, loading, emptyState, missState, recentList };
MessagesListContent messagesListContent(MessagesSubview tab, RecentGlassesStatus status, bool recentEmpty,
                                        bool visibleEmpty);

// A turn's or a message's title: "Message #" and the plain number, or "Message".
QString messageTitle(const std::optional<qint64>& number);
