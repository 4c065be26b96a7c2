// Find in an archived chat.
#include "activity/messages/archive/chat_find_rules.h"

#include <algorithm>

#include "models/time/meeting_month.h"
#include "models/search/search_mark.h"
#include "models/text/user_perceived_text.h"

// Decides, without any state, when the find controls show, what the counter reads, where a step
// lands and which messages match. The matching ids set the count, and the cursor is an index into
// them that may be out of date, so counter and step each bring it into range.
bool chatFindControlsShown(const QString& findText) {
    // The boundaries list ends with the text's length: three entries mean two characters.
    return user_perceived_text::boundaries(findText).size() > 2;
}

QString chatFindCounter(int cursor, qsizetype matchCount) {
    if (matchCount == 0) return QStringLiteral("no matches");
    // Cursor 7 with 5 matches reads "5 of 5"; the sum is made in 64 bits so that it cannot
    // overflow.
    const qint64 position = std::min<qint64>(qint64(cursor) + 1, matchCount);
    return QStringLiteral("%1 of %2").arg(position).arg(qint64(matchCount));
}

std::optional<int> chatFindStep(int cursor, int step, qsizetype matchCount) {
    if (matchCount == 0) return std::nullopt;
    const qint64 count = matchCount;
    // C++ keeps the sign in a remainder, hence the added count: from 0 a step of -1 in 5 gives -1,
    // then 4.
    return int(((qint64(cursor) + step) % count + count) % count);
}

bool chatMessageMatches(const QString& findText, const ArchiveMessage& message) {
    return SearchMark::isSearchable(findText) && SearchMark::matches(findText, {message.query, message.text});
}

QList<qint64> chatMatchIDs(const QString& findText, const QList<ArchiveMessage>& messages) {
    QList<qint64> ids;
    for (const ArchiveMessage& message : messages)
        if (chatMessageMatches(findText, message)) ids.append(message.id());
    return ids;
}

QString archiveChatSubtitle(const QString& date, qsizetype messageCount, const QLocale& locale) {
    // One arg call fills all three places in a single pass, so a percent sign in the title is not
    // taken for a place marker.
    return QStringLiteral("%1 · %2 message%3")
        .arg(meeting_month::dayTitle(date, locale), QString::number(messageCount),
             messageCount == 1 ? QString() : QStringLiteral("s"));
}
