/*
 * Walks a text with Qt's grapheme boundary finder, whose positions are UTF-16 offsets; each
 * function makes its own finder, so no state passes between calls.
 */
#include "models/text/user_perceived_text.h"

#include <QTextBoundaryFinder>

namespace user_perceived_text {

QList<qsizetype> boundaries(QStringView text) {
    QList<qsizetype> starts{0};
    // Empty text keeps this single 0, so n characters give n + 1 entries: "ab" gives 0, 1, 2.
    if (text.isEmpty()) return starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    while (true) {
        const qsizetype next = finder.toNextBoundary();
        if (next <= 0) break;
        starts.append(next);
    }
    return starts;
}

qsizetype count(QStringView text) {
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype found = 0;
    while (finder.toNextBoundary() != -1) ++found;
    return found;
}

QString prefix(QStringView text, qsizetype count) {
    if (count <= 0) return QString();
    // Only the first few characters are wanted, so the scan stops as soon as they are found.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        // The finder answers -1 past the end, so a count above what the text holds returns all of
        // it.
        if (next <= 0) return text.toString();
        end = next;
    }
    return text.first(end).toString();
}

}  // namespace user_perceived_text
