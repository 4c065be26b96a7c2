// Character tests shared by the block and inline parsers, on whole code points (surrogate pairs included).
#pragma once

#include <QChar>
#include <QStringView>

namespace KivMarkdownChars {

struct CodePoint {
    char32_t value = 0;
    qsizetype size = 0; // UTF-16 units taken by the code point; 0 past either end
};

inline CodePoint codePointAt(QStringView text, qsizetype index)
{
    if (index < 0 || index >= text.size())
        return {};
    const QChar first = text[index];
    if (first.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(first, text[index + 1]), 2};
    return {first.unicode(), 1};
}

inline CodePoint codePointBefore(QStringView text, qsizetype index)
{
    if (index <= 0 || index > text.size())
        return {};
    const QChar last = text[index - 1];
    if (last.isLowSurrogate() && index >= 2 && text[index - 2].isHighSurrogate())
        return {QChar::surrogateToUcs4(text[index - 2], last), 2};
    return {last.unicode(), 1};
}

// The regular-expression class \s: every Unicode white-space character, line terminators included.
inline bool isWhiteSpace(char32_t value)
{
    if (value < 0x80)
        return value == ' ' || (value >= '\t' && value <= '\r');
    return QChar::isSpace(value);
}

// The regular-expression class \d: any Unicode decimal digit.
inline bool isDecimalDigit(char32_t value)
{
    if (value < 0x80)
        return value >= '0' && value <= '9';
    return QChar::isDigit(value);
}

inline bool isAsciiPunctuation(char32_t value)
{
    return (value >= '!' && value <= '/') || (value >= ':' && value <= '@') || (value >= '[' && value <= '`')
        || (value >= '{' && value <= '~');
}

} // namespace KivMarkdownChars
