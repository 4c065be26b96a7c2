// Plain words from a line of markdown.
#include "models/text/markdown_plain_text.h"

#include <QRegularExpression>
#include <initializer_list>

namespace markdown_plain_text {

QString withoutPairedMarker(QString text, QStringView marker) {
    qsizetype markers = 0;
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + marker.size())) ++markers;
    if (markers % 2 == 0) text.remove(marker.toString());
    return text;
}

namespace {

// Most titles hold no markup and no run of white space: they are their own plain line.
bool markdownPlainAlready(const QString& text) {
    if (text.isEmpty()) return true;
    const QChar first = text.front();
    if (first.isSpace() || first.isDigit() || QStringView(u"#>-*+").contains(first) || text.back().isSpace())
        return false;
    QChar previous;
    for (const QChar character : text) {
        if (QStringView(u"*_`~[").contains(character) || (character.isSpace() && (character != u' ' || previous == u' ')))
            return false;
        previous = character;
    }
    return true;
}

}  // namespace

QString titleLine(const QString& text) {
    if (markdownPlainAlready(text)) return text;
    static const QRegularExpression opening(QStringLiteral("^\\s*(?:#{1,6}\\s+|>\\s*|[-*+]\\s+(?:\\[[ xX]\\]\\s+)?|\\d{1,9}[.)]\\s+)"));
    static const QRegularExpression link(QStringLiteral("\\[([^\\[\\]]+)\\]\\([^()\\s]*\\)"));
    QString line = text.simplified();
    line.remove(opening);
    line.replace(link, QStringLiteral("\\1"));
    // The longer marker first, so that "**" is not read as two "*".
    for (QStringView marker : std::initializer_list<QStringView>{u"**", u"__", u"~~", u"`", u"*"})
        line = withoutPairedMarker(std::move(line), marker);
    return line.simplified();
}

}  // namespace markdown_plain_text
