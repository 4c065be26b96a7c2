// The middle cut of a line of paths, snapped so that the tail begins at a folder boundary.
#include "design/layout/kiv_middle_elision.h"

#include <algorithm>

namespace {

const QString ellipsis = QStringLiteral("\u2026");

bool isBoundary(QChar character) {
    return character == QLatin1Char('/') || character == QLatin1Char(' ');
}

// The longest start of `text`, at most `limit` long, that fits before the ellipsis and `tail`;
// -1 when not even the ellipsis and the tail fit.
qsizetype fittingHeadLength(const QString& text, qsizetype limit, const QString& tail, const QFontMetrics& metrics,
                            int width) {
    auto fits = [&](qsizetype length) { return metrics.horizontalAdvance(text.left(length) + ellipsis + tail) <= width; };
    if (!fits(0)) return -1;
    qsizetype low = 0;
    qsizetype high = limit;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    // Never half a surrogate pair.
    if (low > 0 && text.at(low - 1).isHighSurrogate()) --low;
    return low;
}

}  // namespace

QString kivElidedInMiddle(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString plain = metrics.elidedText(text, Qt::ElideMiddle, width);
    const qsizetype cut = plain.indexOf(ellipsis);
    if (cut < 0) return plain;
    // Start from the tail the plain cut keeps: the first boundary inside it, else the last one before it.
    const qsizetype plainTailStart = text.size() - (plain.size() - cut - 1);
    qsizetype start = -1;
    for (qsizetype index = plainTailStart; index < text.size() && start < 0; ++index)
        if (isBoundary(text.at(index))) start = index;
    if (start < 0)
        for (qsizetype index = std::min(plainTailStart, text.size()) - 1; index > 0 && start < 0; --index)
            if (isBoundary(text.at(index))) start = index;
    // A tail too long to fit gives way to the next, shorter one.
    for (; start > 0 && start < text.size(); ++start) {
        if (!isBoundary(text.at(start))) continue;
        const QString tail = text.mid(start);
        const qsizetype head = fittingHeadLength(text, start, tail, metrics, width);
        if (head >= 0) return text.left(head) + ellipsis + tail;
    }
    return plain;
}
