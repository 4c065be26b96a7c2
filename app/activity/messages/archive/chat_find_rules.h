#pragma once
// Find in an archived chat: when the bar shows its counter and steps, what the counter says, and
// where a step lands. The find text and the cursor belong to the window and outlive the chat, so
// a cursor left over from a longer list still lands inside the current one.

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

#include "models/messages/archive_models.h"

// The counter, the step buttons and "Clear" show once the text as typed holds two characters
// (two spaces are enough; they match nothing).
bool chatFindControlsShown(const QString& findText);

// "no matches", else "2 of 5": the position is the cursor's, held within the count.
QString chatFindCounter(int cursor, qsizetype matchCount);

// The cursor after a step of +1 or -1 through `matchCount` matches, wrapping at both ends;
// absent when there is nothing to step through.
std::optional<int> chatFindStep(int cursor, int step, qsizetype matchCount);

// Whether the find text, trimmed and long enough, occurs in what the user said or in the answer.
bool chatMessageMatches(const QString& findText, const ArchiveMessage& message);
// The ids of the matching messages in chat order: the places the steps go to.
QList<qint64> chatMatchIDs(const QString& findText, const QList<ArchiveMessage>& messages);

// "2024-05-01 · 3 messages": the chat view's subtitle.
QString archiveChatSubtitle(const QString& date, qsizetype messageCount, const QLocale& locale = QLocale());
