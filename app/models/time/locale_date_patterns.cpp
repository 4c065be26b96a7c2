// Derives a month-and-day pattern by cutting the weekday and the year out of the locale's long
// date format together with the separator that belonged to each.
#include "models/time/locale_date_patterns.h"

#include <QList>

namespace {

struct FormatPiece {
    QString text;
    bool isField = false;   // a run of one pattern letter, e.g. "MMMM"
    bool isQuoted = false;  // a literal that contains quoted words, e.g. " 'de' "
};

bool isPatternLetter(QChar character) {
    return (character >= QLatin1Char('a') && character <= QLatin1Char('z')) ||
           (character >= QLatin1Char('A') && character <= QLatin1Char('Z'));
}

// Fields and the literals between them; quoted text ('de', '' for a quote) stays literal.
QList<FormatPiece> tokenize(const QString& format) {
    QList<FormatPiece> pieces;
    auto appendLiteral = [&pieces](QChar character, bool quoted) {
        if (pieces.isEmpty() || pieces.last().isField) pieces.append(FormatPiece{});
        pieces.last().text.append(character);
        pieces.last().isQuoted = pieces.last().isQuoted || quoted;
    };
    bool inQuote = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar character = format.at(i);
        if (character == QLatin1Char('\'')) {
            inQuote = !inQuote;
            appendLiteral(character, true);
        } else if (!inQuote && isPatternLetter(character)) {
            if (!pieces.isEmpty() && pieces.last().isField && pieces.last().text.front() == character)
                pieces.last().text.append(character);
            else
                pieces.append(FormatPiece{QString(character), true, false});
        } else {
            appendLiteral(character, false);
        }
    }
    return pieces;
}

bool isWeekday(const FormatPiece& piece) {
    return piece.isField && piece.text.startsWith(QLatin1String("ddd"));
}

bool isWeekdayOrYear(const FormatPiece& piece) {
    return isWeekday(piece) || (piece.isField && piece.text.startsWith(QLatin1Char('y')));
}

bool isWeekdayOrDay(const FormatPiece& piece) {
    return isWeekday(piece) || (piece.isField && piece.text.startsWith(QLatin1Char('d')));
}

bool isSeparatorLike(const FormatPiece& piece) {
    for (QChar character : piece.text)
        if (!character.isSpace() && !character.isPunct()) return false;
    return true;
}

bool isLiteral(const QList<FormatPiece>& pieces, qsizetype index) {
    return index >= 0 && index < pieces.size() && !pieces.at(index).isField;
}

// A field's separator follows it ("dddd, " and "yyyy年"), except for a field at the end, whose
// separator precedes it (", yyyy"); a word that belongs to the day ("日") stays.
void removeWithSeparator(QList<FormatPiece>& pieces, qsizetype index) {
    if (isLiteral(pieces, index + 1)) {
        pieces.remove(index, 2);
        return;
    }
    pieces.remove(index);
    const qsizetype before = index - 1;
    if (isLiteral(pieces, before) && (isSeparatorLike(pieces.at(before)) || pieces.at(before).isQuoted))
        pieces.remove(before);
}

bool isTrimmable(QChar character) {
    return character.isSpace() || character == QLatin1Char(',') || character == QChar(0x060C);
}

QList<FormatPiece> longFormatWithout(const QLocale& locale, bool (*removed)(const FormatPiece&)) {
    QList<FormatPiece> pieces = tokenize(locale.dateFormat(QLocale::LongFormat));
    for (qsizetype i = 0; i < pieces.size();) {
        if (removed(pieces.at(i)))
            removeWithSeparator(pieces, i);
        else
            ++i;
    }
    return pieces;
}

QString trimmedPattern(const QString& pattern) {
    qsizetype start = 0;
    qsizetype end = pattern.size();
    while (start < end && isTrimmable(pattern.at(start))) ++start;
    while (end > start && isTrimmable(pattern.at(end - 1))) --end;
    return pattern.mid(start, end - start);
}

// The pieces with the full month name shortened to its abbreviation, trimmed.
QString abbreviatedMonthPattern(const QList<FormatPiece>& pieces) {
    QString pattern;
    for (const FormatPiece& piece : pieces)
        pattern += piece.isField && piece.text == QLatin1String("MMMM") ? QStringLiteral("MMM") : piece.text;
    return trimmedPattern(pattern);
}

}  // namespace

namespace locale_date_patterns {

QString hourMinute(const QLocale& locale) {
    return locale.timeFormat(QLocale::ShortFormat);
}

QString monthDay(const QLocale& locale) {
    return abbreviatedMonthPattern(longFormatWithout(locale, isWeekdayOrYear));
}

QString monthDayYear(const QLocale& locale) {
    return abbreviatedMonthPattern(longFormatWithout(locale, isWeekday));
}

QString monthYear(const QLocale& locale) {
    QString pattern;
    for (const FormatPiece& piece : longFormatWithout(locale, isWeekdayOrDay)) pattern += piece.text;
    return trimmedPattern(pattern);
}

}  // namespace locale_date_patterns
