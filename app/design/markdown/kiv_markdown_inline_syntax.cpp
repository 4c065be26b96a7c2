// The inline parser's look-ahead recognisers, following CommonMark's rules for each construct.
#include "design/markdown/kiv_markdown_inline_syntax.h"

#include "design/markdown/kiv_markdown_chars.h"

#include <algorithm>

namespace KivMarkdownInlineSyntax {

using namespace KivMarkdownChars;

namespace {

// Looks ahead in the text for one complete inline construct and returns its parts with the
// position where scanning can resume, or nullopt when the characters don't form one. A link is
// read by skipping space, taking the destination, then an optional title, each step starting at
// the index the previous one returned. Autolinks try the URI form before the email form, and
// emphasis is judged purely from the characters on either side of a marker run. These functions
// keep no state; BacktickCloser alone carries what earlier scans saw into later calls on the same
// text.
constexpr int kMaxDestinationParentheses = 32;
constexpr qsizetype kMinSchemeLength = 2;
constexpr qsizetype kMaxSchemeLength = 32;
constexpr qsizetype kMaxDomainLabelLength = 63;

bool isAsciiLetter(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

bool isAsciiAlphanumeric(char16_t unit)
{
    return isAsciiLetter(unit) || (unit >= u'0' && unit <= u'9');
}

// Covers U+0000 to U+0020 and DEL only, so a no-break space doesn't end a bare destination or a
// URI autolink.
bool isControlOrSpace(char16_t unit)
{
    return unit <= u' ' || unit == 0x7f;
}

// A backslash before a letter, or as the last unit, escapes nothing and stays literal. The bounds
// test has to come first because the next unit is read right after it.
bool isEscapable(QStringView text, qsizetype backslash)
{
    return backslash + 1 < text.size() && isAsciiPunctuation(text[backslash + 1].unicode());
}

QString unescaped(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Steps onto the escaped character and appends it untested, so of two backslashes the
        // second is kept and can't start another escape.
        if (text[i] == u'\\' && isEscapable(text, i))
            ++i;
        result.append(text[i]);
    }
    return result;
}

// Spaces and tabs with at most one line ending among them.
qsizetype skipLinkSpace(QStringView text, qsizetype position)
{
    bool lineEnding = false;
    while (position < text.size()) {
        const QChar unit = text[position];
        // A second line feed is not skipped; the returned position rests on it.
        if (unit == u'\n' && !lineEnding)
            lineEnding = true;
        else if (unit != u' ' && unit != u'\t')
            break;
        ++position;
    }
    return position;
}

// The destination at `position` and the position after it: "<...>" or a run without spaces
// whose parentheses balance.
std::optional<InlineLink> destinationAt(QStringView text, qsizetype position)
{
    if (position < text.size() && text[position] == u'<') {
        for (qsizetype end = position + 1; end < text.size(); ++end) {
            const QChar unit = text[end];
            if (unit == u'>')
                return InlineLink{unescaped(text.sliced(position + 1, end - position - 1)), end + 1};
            if (unit == u'\n' || unit == u'<')
                return std::nullopt;
            // Steps over the escaped character so that an escaped ">" or "<" neither closes nor
            // spoils the destination.
            if (unit == u'\\' && isEscapable(text, end))
                ++end;
        }
        return std::nullopt;
    }
    int depth = 0;
    qsizetype end = position;
    for (; end < text.size(); ++end) {
        const char16_t unit = text[end].unicode();
        if (unit == u'\\' && isEscapable(text, end)) {
            ++end;
        } else if (unit == u'(') {
            // The 33rd level of unclosed parentheses rejects the whole link instead of cutting the
            // destination short.
            if (++depth > kMaxDestinationParentheses)
                return std::nullopt;
        } else if (unit == u')') {
            // At depth zero this ")" belongs to the link itself and is left for inlineLinkAt to
            // check. In "(a(b)c)" the inner pair takes depth to 1 and back to 0, so the
            // destination is "a(b)c".
            if (depth == 0)
                break;
            --depth;
        } else if (isControlOrSpace(unit)) {
            break;
        }
    }
    // A space or the end of the text inside an open parenthesis lands here, as in "a(b c)", and
    // there is no link.
    if (depth != 0)
        return std::nullopt;
    // The destination may be empty, with `end` still equal to `position`; "()" is therefore a link
    // to nothing.
    return InlineLink{unescaped(text.sliced(position, end - position)), end};
}

// The position after a quoted or parenthesised title starting at `position`.
std::optional<qsizetype> titleEnd(QStringView text, qsizetype position)
{
    // `position` must index the opening quote or parenthesis, which inlineLinkAt has already
    // checked. The title's text is not kept; only its end matters.
    const QChar open = text[position];
    const QChar close = open == u'(' ? QChar(u')') : open;
    for (qsizetype end = position + 1; end < text.size(); ++end) {
        const QChar unit = text[end];
        if (unit == close)
            return end + 1;
        // Since "(" and ")" differ, a nested unescaped "(" would make the closer ambiguous, so the
        // title is refused.
        if (open == u'(' && unit == u'(')
            return std::nullopt;
        if (unit == u'\\' && isEscapable(text, end))
            ++end;
    }
    return std::nullopt;
}

// Returns the index of the closing ">", not the position after it, so that autolinkAt can slice
// the address and then add one. The email variant does the same.
std::optional<qsizetype> uriAutolinkEnd(QStringView text, qsizetype start)
{
    qsizetype position = start;
    if (position >= text.size() || !isAsciiLetter(text[position].unicode()))
        return std::nullopt;
    while (position < text.size()) {
        const char16_t unit = text[position].unicode();
        if (!isAsciiAlphanumeric(unit) && unit != u'+' && unit != u'.' && unit != u'-')
            break;
        ++position;
    }
    const qsizetype schemeLength = position - start;
    // With a minimum of two, "<c:/x>" stays text because its scheme is one letter long. The bounds
    // test protects the read of the colon.
    if (schemeLength < kMinSchemeLength || schemeLength > kMaxSchemeLength || position >= text.size()
        || text[position] != u':')
        return std::nullopt;
    // Nothing is required after the colon, so "<ab:>" is accepted.
    for (++position; position < text.size(); ++position) {
        const char16_t unit = text[position].unicode();
        if (unit == u'>')
            return position;
        if (unit == u'<' || isControlOrSpace(unit))
            return std::nullopt;
    }
    return std::nullopt;
}

bool isEmailLocalCharacter(char16_t unit)
{
    return isAsciiAlphanumeric(unit) || QStringView(u".!#$%&'*+/=?^_`{|}~-").contains(QChar(unit));
}

// Reads the name, then one host label per turn of the loop until ">" ends it. A host without a dot
// is enough: "<a@host>" matches on its first label.
std::optional<qsizetype> emailAutolinkEnd(QStringView text, qsizetype start)
{
    qsizetype position = start;
    while (position < text.size() && isEmailLocalCharacter(text[position].unicode()))
        ++position;
    if (position == start || position >= text.size() || text[position] != u'@')
        return std::nullopt;
    ++position;
    while (true) {
        const qsizetype labelStart = position;
        while (position < text.size() && (isAsciiAlphanumeric(text[position].unicode()) || text[position] == u'-'))
            ++position;
        const qsizetype labelLength = position - labelStart;
        // The empty-label test must precede the reads at `labelStart` and `position - 1`, which
        // need at least one character. A label can't start or end with a hyphen, so "a@b-.c"
        // fails.
        if (labelLength == 0 || labelLength > kMaxDomainLabelLength || text[labelStart] == u'-'
            || text[position - 1] == u'-' || position >= text.size())
            return std::nullopt;
        if (text[position] == u'>')
            return position;
        if (text[position] != u'.')
            return std::nullopt;
        ++position;
    }
}

bool isUnicodeWhitespace(CodePoint point)
{
    if (point.size == 0)
        return true; // the edges of the text count as white space
    const char32_t value = point.value;
    return value == u' ' || value == u'\t' || value == u'\n' || value == u'\f' || value == u'\r'
        || (value >= 0x80 && QChar::category(value) == QChar::Separator_Space);
}

// Symbols such as currency signs count as punctuation here too. The range tests rely on QChar
// declaring the punctuation categories, and likewise the symbol ones, next to each other.
bool isUnicodePunctuation(CodePoint point)
{
    if (point.size == 0)
        return false;
    if (point.value < 0x80)
        return isAsciiPunctuation(point.value);
    const QChar::Category category = QChar::category(point.value);
    return (category >= QChar::Punctuation_Connector && category <= QChar::Punctuation_Other)
        || (category >= QChar::Symbol_Math && category <= QChar::Symbol_Other);
}

} // namespace

std::optional<InlineLink> inlineLinkAt(QStringView text, qsizetype openParen)
{
    std::optional<InlineLink> link = destinationAt(text, skipLinkSpace(text, openParen + 1));
    if (!link)
        return std::nullopt;
    qsizetype position = skipLinkSpace(text, link->end);
    // A title needs space between it and the destination. In "(<a>"t")" the quote follows
    // directly, so it isn't read as a title and the check for ")" then fails.
    if (position > link->end && position < text.size()
        && (text[position] == u'"' || text[position] == u'\'' || text[position] == u'(')) {
        const std::optional<qsizetype> end = titleEnd(text, position);
        if (!end)
            return std::nullopt;
        position = skipLinkSpace(text, *end);
    }
    if (position >= text.size() || text[position] != u')')
        return std::nullopt;
    // Until here `end` marked the end of the destination; callers get the end of the whole
    // construct.
    link->end = position + 1;
    return link;
}

// `visible` is a view into `text` and is valid only as long as that buffer, while `target` owns
// its characters.
std::optional<Autolink> autolinkAt(QStringView text, qsizetype lessThan)
{
    const qsizetype start = lessThan + 1;
    if (const std::optional<qsizetype> end = uriAutolinkEnd(text, start)) {
        const QStringView address = text.sliced(start, *end - start);
        return Autolink{address, address.toString(), *end + 1};
    }
    if (const std::optional<qsizetype> end = emailAutolinkEnd(text, start)) {
        const QStringView address = text.sliced(start, *end - start);
        return Autolink{address, QStringLiteral("mailto:").append(address), *end + 1};
    }
    return std::nullopt;
}

// The range must cover the whole marker run, otherwise a neighbour would be the marker itself. In
// "a*b" both sides are letters, so the run flanks both ways and may open or close; with "_" the
// same position may do neither. In "-_(" the underscore also flanks both ways, but the punctuation
// around it lets it open and close.
DelimiterSides delimiterSides(QStringView text, qsizetype start, qsizetype end, QChar marker)
{
    const CodePoint before = codePointBefore(text, start);
    const CodePoint after = codePointAt(text, end);
    const bool spaceBefore = isUnicodeWhitespace(before);
    const bool spaceAfter = isUnicodeWhitespace(after);
    const bool punctuationBefore = isUnicodePunctuation(before);
    const bool punctuationAfter = isUnicodePunctuation(after);
    const bool leftFlanking = !spaceAfter && (!punctuationAfter || spaceBefore || punctuationBefore);
    const bool rightFlanking = !spaceBefore && (!punctuationBefore || spaceAfter || punctuationAfter);
    if (marker == u'_') // intraword underscores (snake_case) never emphasise
        return {leftFlanking && (!rightFlanking || punctuationBefore),
                rightFlanking && (!leftFlanking || punctuationAfter)};
    return {leftFlanking, rightFlanking};
}

// `from` should lie just past the opening run, because starting inside a run would measure only
// its remainder. Calls should also move forward through the text: the shortcut knows nothing of
// runs that lie before the start of the scans made so far.
std::optional<qsizetype> BacktickCloser::find(qsizetype from, qsizetype length)
{
    // In "`a ``b" a search for one backtick from 1 reaches the end and records length 2 at index
    // 3. A later search for length 2 from 5 sees 3 < 5 and stops at once. Lengths of 32 or more
    // have no slot and are scanned again.
    if (scannedToEnd_ && length < kRememberedLengths && lastRunOfLength_[length] < from)
        return std::nullopt;
    qsizetype position = from;
    while (true) {
        const qsizetype runStart = text_.indexOf(u'`', position);
        if (runStart < 0)
            break;
        position = runStart;
        while (position < text_.size() && text_[position] == u'`')
            ++position;
        const qsizetype runLength = position - runStart;
        if (runLength < kRememberedLengths) // keep the furthest, which the full scan saw
            lastRunOfLength_[runLength] = std::max(lastRunOfLength_[runLength], runStart);
        if (runLength == length)
            return runStart;
    }
    // Set only when the runs are exhausted; a search that returns at a match hasn't seen what
    // follows it, so absence can't be concluded from it.
    scannedToEnd_ = true;
    return std::nullopt;
}

} // namespace KivMarkdownInlineSyntax
