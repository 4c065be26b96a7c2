// Line classification; every test looks at the first character first, so plain lines fall through at once.
#include "design/markdown/kiv_markdown_lines.h"

#include "design/markdown/kiv_markdown_chars.h"

#include <QTextBoundaryFinder>

namespace KivMarkdownLines {

using KivMarkdownChars::codePointAt;
using KivMarkdownChars::isWhiteSpace;

namespace {

// Decides which block construct a single line forms and extracts the text left once its markers
// are removed. The functions keep no state and see one line at a time, so anything spanning lines
// is up to the caller. Parameters named `trimmedLine` are tested from index 0 and need leading
// blanks removed first, while the bullet, item, table and tag functions trim for themselves.
// Results returned as views point into the caller's line, which must outlive them; cells and
// speaker lines are copied out.
constexpr int kMaxHeadingLevel = 6;
constexpr int kMinRuleCharacters = 3;
constexpr int kMaxOrderedDigits = 3;
constexpr int kMaxSpeakerCharacters = 64;

// Counts user-perceived characters only when the UTF-16 length could exceed the limit, since a
// character never takes fewer units than one.
bool hasAtMostCharacters(QStringView text, int limit)
{
    if (text.size() <= limit)
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), text.size());
    int count = 0;
    // Each boundary reached closes one character, so a letter with a combining accent counts once.
    // Counting stops as soon as the limit is passed, however long the text is.
    while (finder.toNextBoundary() != -1) {
        if (++count > limit)
            return false;
    }
    return true;
}

} // namespace

// Line breaks are not blank here, but non-ASCII space separators such as the no-break space are.
bool isBlank(QChar character)
{
    const char16_t unit = character.unicode();
    if (unit == u' ' || unit == u'\t')
        return true;
    return unit >= 0x80 && character.category() == QChar::Separator_Space;
}

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool isBlankLine(QStringView line)
{
    for (QChar character : line) {
        if (!isBlank(character))
            return false;
    }
    return true;
}

// A tab adds a fixed kTabColumns wherever it stands rather than advancing to the next tab stop.
// Other space separators end the count, although isBlank accepts them.
int indent(QStringView line)
{
    int columns = 0;
    for (QChar character : line) {
        if (character == u' ')
            columns += 1;
        else if (character == u'\t')
            columns += kTabColumns;
        else
            break;
    }
    return columns;
}

// Only ASCII letters of `text` are folded, so an upper-case letter in `lowerPrefix` could never
// match.
bool startsWithIgnoringCase(QStringView text, QLatin1StringView lowerPrefix)
{
    if (text.size() < lowerPrefix.size())
        return false;
    for (qsizetype i = 0; i < lowerPrefix.size(); ++i) {
        char16_t unit = text[i].unicode();
        if (unit >= u'A' && unit <= u'Z')
            unit += u'a' - u'A';
        // Without the cast, a Latin-1 character above 0x7f could become negative where char is
        // signed and would not compare equal.
        if (unit != static_cast<unsigned char>(lowerPrefix[i].toLatin1()))
            return false;
    }
    return true;
}

bool startsWithFence(QStringView trimmedLine)
{
    return trimmedLine.startsWith(u"```");
}

std::optional<int> headingLevel(QStringView trimmedLine)
{
    int level = 0;
    while (level < trimmedLine.size() && trimmedLine[level] == u'#')
        ++level;
    if (level < 1 || level > kMaxHeadingLevel)
        return std::nullopt;
    // A line of hashes alone is a heading with no text, but "#tag" is not a heading, and neither
    // is a hash followed by a tab.
    if (level < trimmedLine.size() && trimmedLine[level] != u' ')
        return std::nullopt;
    return level;
}

// `level` is the value headingLevel returned for the same line, so the slice removes exactly the
// opening hashes.
QStringView headingText(QStringView trimmedLine, int level)
{
    QStringView text = trimmed(trimmedLine.sliced(level));
    qsizetype closingRun = text.size();
    while (closingRun > 0 && text[closingRun - 1] == u'#')
        --closingRun;
    // A closing run is dropped only when white space precedes it. "Title ##" has its run at 6 with
    // a space at 5 and becomes "Title"; "C#" keeps its hash, and text made of hashes alone is
    // returned whole.
    if (closingRun == text.size() || closingRun == 0 || !isWhiteSpace(text[closingRun - 1].unicode()))
        return text;
    qsizetype end = closingRun;
    while (end > 0 && isWhiteSpace(text[end - 1].unicode()))
        --end;
    return text.first(end);
}

// "- - -" counts three markers and is a rule, yet bulletPrefix accepts it too, so a caller must
// ask here first for it to be read as a rule.
bool isRule(QStringView trimmedLine)
{
    if (trimmedLine.isEmpty())
        return false;
    const QChar marker = trimmedLine.front();
    if (marker != u'-' && marker != u'*' && marker != u'_')
        return false;
    int markers = 0;
    for (QChar character : trimmedLine) {
        if (character == marker)
            ++markers;
        else if (character != u' ')
            return false;
    }
    return markers >= kMinRuleCharacters;
}

// The required dash keeps a row of empty cells such as "| |" from passing as a separator. The
// number of columns is not compared with any other row.
bool isTableSeparator(QStringView line)
{
    const QStringView text = trimmed(line);
    if (!text.startsWith(u'|'))
        return false;
    bool hasDash = false;
    for (QChar character : text) {
        if (character == u'-')
            hasDash = true;
        else if (character != u'|' && character != u':' && character != u' ')
            return false;
    }
    return hasDash;
}

// One outer pipe is removed at each end so that it doesn't yield an extra cell. Empty parts
// between inner pipes are kept, which holds later cells in their columns: "| a || b |" gives "a",
// "" and "b". A backslash before a pipe doesn't prevent the split.
QStringList cells(QStringView line)
{
    QStringView text = trimmed(line);
    if (text.startsWith(u'|'))
        text = text.sliced(1);
    if (text.endsWith(u'|'))
        text.chop(1);
    QStringList result;
    result.reserve(text.count(u'|') + 1);
    for (QStringView part : text.tokenize(u'|'))
        result.append(trimmed(part).toString());
    return result;
}

// Text before the opening tag is discarded. The closing tag is searched for only after the opening
// one, and if it is absent everything to the end of the text counts as inner.
std::optional<QStringView> stripTag(QStringView text, QLatin1StringView open, QLatin1StringView close)
{
    const qsizetype openAt = text.indexOf(open, 0, Qt::CaseInsensitive);
    if (openAt < 0)
        return std::nullopt;
    QStringView inner = text.sliced(openAt + open.size());
    const qsizetype closeAt = inner.indexOf(close, 0, Qt::CaseInsensitive);
    if (closeAt >= 0)
        inner = inner.first(closeAt);
    return trimmed(inner);
}

std::optional<QStringView> bulletPrefix(QStringView line)
{
    const QStringView text = trimmed(line);
    if (text.isEmpty())
        return std::nullopt;
    const QChar marker = text.front();
    if (marker != u'-' && marker != u'*' && marker != u'+')
        return std::nullopt;
    if (text.size() >= 2 && text[1] == u' ')
        return text.first(2);
    // Trimming turns "- " into "-", so a lone marker still counts as an empty item, and its prefix
    // is then one unit long instead of two. A lone "+" stays text.
    if (text.size() == 1 && marker != u'+')
        return text;
    return std::nullopt;
}

std::optional<QStringView> orderedPrefix(QStringView trimmedLine)
{
    qsizetype position = 0;
    int digits = 0;
    for (auto point = codePointAt(trimmedLine, 0); KivMarkdownChars::isDecimalDigit(point.value);
         point = codePointAt(trimmedLine, position)) {
        // A fourth digit rejects the line, so a sentence starting with a year, like "1984. ",
        // isn't taken for a list item.
        if (++digits > kMaxOrderedDigits)
            return std::nullopt;
        // Advances by the size of the code point because a decimal digit outside the basic plane
        // takes two UTF-16 units; `digits` counts it once.
        position += point.size;
    }
    if (digits == 0 || position >= trimmedLine.size())
        return std::nullopt;
    const QChar delimiter = trimmedLine[position];
    if (delimiter != u'.' && delimiter != u')')
        return std::nullopt;
    const qsizetype spaceStart = ++position;
    while (position < trimmedLine.size() && isWhiteSpace(trimmedLine[position].unicode()))
        ++position;
    // White space must follow the delimiter, which rules out "1.5" and also a bare "1.". The
    // returned prefix includes all of that space.
    if (position == spaceStart)
        return std::nullopt;
    return trimmedLine.first(position);
}

bool isItemLine(QStringView line)
{
    // bulletPrefix trims its own input but orderedPrefix doesn't, hence the explicit call.
    return bulletPrefix(line) || orderedPrefix(trimmed(line));
}

std::optional<ItemText> itemText(QStringView line)
{
    const QStringView text = trimmed(line);
    std::optional<QStringView> marker = bulletPrefix(text);
    if (!marker)
        marker = orderedPrefix(text);
    if (!marker)
        return std::nullopt;
    // Both prefixes start at the first character of `text`, so their size is also the index where
    // the content begins.
    const QStringView rest = trimmed(text.sliced(marker->size()));
    const auto isBox = [&rest](QLatin1StringView box) {
        // A box must end the item or be followed by a space, so "[x](url)" remains ordinary text
        // with its link intact.
        return (rest.size() == 3 || (rest.size() > 3 && rest[3] == u' ')) && startsWithIgnoringCase(rest, box);
    };
    if (isBox(QLatin1StringView("[ ]")))
        return ItemText{trimmed(rest.sliced(3)), false};
    if (isBox(QLatin1StringView("[x]")))
        return ItemText{trimmed(rest.sliced(3)), true};
    // No value means the item has no checkbox, which differs from false, an unticked one.
    return ItemText{rest, std::nullopt};
}

std::optional<KivMarkdownSpeakerLine> speakerLine(QStringView trimmedLine)
{
    if (!trimmedLine.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmedLine.indexOf(u']', 1);
    // A `close` of -1 means no bracket was found and 1 means an empty name; both are refused. For
    // "[Ann]: hi" it is 4, the colon is at 5 and the name is the three characters from 1.
    if (close <= 1 || close + 1 >= trimmedLine.size() || trimmedLine[close + 1] != u':')
        return std::nullopt;
    const QStringView speaker = trimmedLine.sliced(1, close - 1);
    if (!hasAtMostCharacters(speaker, kMaxSpeakerCharacters))
        return std::nullopt;
    qsizetype textStart = close + 2;
    const auto space = codePointAt(trimmedLine, textStart);
    // Removes a single white space character and keeps further ones as part of the text. When
    // nothing follows the colon the size is 0 and the spoken text is empty.
    if (space.size && isWhiteSpace(space.value))
        textStart += space.size;
    return KivMarkdownSpeakerLine{speaker.toString(), trimmedLine.sliced(textStart).toString()};
}

} // namespace KivMarkdownLines
