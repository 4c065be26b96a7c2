// The search marks inside a message block.
#include "activity/messages/list/message_marks.h"

#include <QTextCharFormat>

#include "models/search/search_mark.h"

// Turns the search ranges found in a text into format runs that a text layout can draw, all
// sharing one format built for the given appearance.
QColor messageMarkColor(KivAppearance appearance) {
    return appearance == KivAppearance::dark ? QColor::fromRgbF(1.0f, 0.85f, 0.3f) : QColor::fromRgbF(1.0f, 0.8f, 0.2f);
}

QList<QTextLayout::FormatRange> messageMarks(const QString& text, const QString& query, KivAppearance appearance) {
    QTextCharFormat marked;
    marked.setBackground(messageMarkColor(appearance));
    marked.setForeground(QColor(Qt::black));
    QList<QTextLayout::FormatRange> marks;
    // The end is exclusive while a format run wants a length: a range from 4 to 9 becomes start 4,
    // length 5.
    for (const SearchMarkRange& range : SearchMark::ranges(text, query))
        marks.append({int(range.start), int(range.end - range.start), marked});
    return marks;
}
