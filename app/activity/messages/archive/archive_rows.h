#pragma once
// The archive's clickable rows: a keyword hit, an archived day, a chat of an open day and a day
// related by meaning. Each is a row card with its text column and a trailing chevron; the caller
// connects its click.

#include <QDateTime>

#include "models/messages/archive_models.h"

class KivRowCard;
class MeetingLazyList;
class QWidget;

KivRowCard* archiveHitRow(const ArchiveHit& hit);
KivRowCard* archiveDayRow(const ArchiveDay& day);
KivRowCard* archiveChatRow(const ArchiveChat& chat, const QDateTime& now);
KivRowCard* archiveRelatedRow(const ArchiveSemanticHit& hit);

// A row and the divider under it, as one block of a list.
QWidget* archiveRowBlock(KivRowCard* row, QWidget* parent);
// The archive's lists stack their blocks with no gap, under 4 points at the top, inside the side
// margins of the Activity window's other lists.
void archiveListLayout(MeetingLazyList* list);
