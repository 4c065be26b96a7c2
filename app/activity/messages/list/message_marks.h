#pragma once
// The search marks inside a message block: each occurrence of the query as a character format
// run with the highlight colour behind black text, the colour chosen by the appearance the block
// is drawn in (dark or light, read from the palette's lightness).

#include <QColor>
#include <QList>
#include <QString>
#include <QTextLayout>

#include "design/look/kiv_palette.h"

QColor messageMarkColor(KivAppearance appearance);

// Nothing for a query under two characters once trimmed, or one that does not occur.
QList<QTextLayout::FormatRange> messageMarks(const QString& text, const QString& query, KivAppearance appearance);
