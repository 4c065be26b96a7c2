// The block parser: one pass over the lines, each classified on its own in a fixed order of precedence.
#include "design/markdown/kiv_markdown_parser.h"

#include "design/markdown/kiv_markdown_lines.h"

#include <algorithm>
#include <deque>
#include <span>
#include <vector>

namespace KivMarkdownParser {

using namespace KivMarkdownLines;

namespace {

using Lines = std::span<const QStringView>;

// Turns text into blocks, and separately scans a text's first lines for signs of a document.
// parse() cuts the text into line views and gives them to BlockParser, whose loop classifies a
// line, gathers plain text into a pending paragraph and hands other lines to a function that
// consumes the whole block. Bodies of quotes, details and list items go back through the same loop
// one level deeper. The views point into the source text, its normalised copy or the parser's own
// widened lines, so all of these must outlive the parse.
constexpr QLatin1StringView kDetailsOpen("<details");
constexpr QLatin1StringView kDetailsClose("</details>");
constexpr QLatin1StringView kSummaryOpen("<summary>");
constexpr QLatin1StringView kSummaryClose("</summary>");
constexpr int kLooksLikeDocumentLines = 400;
constexpr int kListChildIndent = 2;
// Quotes, details and lists nest by recursion; past this depth their markers stay paragraph text,
// so that a hostile text (a line of a million ">") cannot exhaust the stack or go quadratic.
constexpr int kMaxNesting = 64;

QString joined(Lines lines, QChar separator)
{
    // Reserves the exact length, with one separator fewer than there are lines: "ab" and "c" need
    // 2 + 1 + 1 = 4.
    qsizetype size = lines.empty() ? 0 : qsizetype(lines.size()) - 1;
    for (QStringView line : lines)
        size += line.size();
    QString text;
    text.reserve(size);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text.append(separator);
        text.append(lines[i]);
    }
    return text;
}

// Returns lines.size() when only blank lines remain, so callers must test the result before
// indexing with it.
size_t nextNonBlank(Lines lines, size_t from)
{
    while (from < lines.size() && isBlankLine(lines[from]))
        ++from;
    return from;
}

// All or nothing: a single line that is not a speaker line makes the caller treat the whole run as
// an ordinary paragraph.
std::optional<QList<KivMarkdownSpeakerLine>> speakerLines(Lines lines)
{
    QList<KivMarkdownSpeakerLine> result;
    result.reserve(qsizetype(lines.size()));
    for (QStringView line : lines) {
        std::optional<KivMarkdownSpeakerLine> speakerLine = KivMarkdownLines::speakerLine(line);
        if (!speakerLine)
            return std::nullopt;
        result.append(std::move(*speakerLine));
    }
    return result;
}

// The trimmed lines of the paragraph being read; any line that is not plain text ends it.
class PendingParagraph {
public:
    void append(QStringView trimmedLine) { lines_.push_back(trimmedLine); }

    void flushInto(QList<KivMarkdownBlock> &blocks)
    {
        if (lines_.empty())
            return;
        // Only a paragraph whose first line opens with "[" is tried as a transcript; the emptiness
        // check above is what allows front().
        auto transcript = lines_.front().startsWith(u'[') ? speakerLines(lines_) : std::nullopt;
        blocks.append(transcript ? KivMarkdownBlock::speakerLines(std::move(*transcript))
                                 : KivMarkdownBlock::paragraph(joined(lines_, u' ')));
        lines_.clear();
    }

private:
    std::vector<QStringView> lines_;
};

enum class LineRule { blank, fence, details, heading, rule, table, quote, list, text };

// The first rule that matches the line at `at`, in the order of precedence of the dialect.
LineRule classify(Lines lines, size_t at, QStringView trimmedLine, bool canNest)
{
    // The order decides ambiguous lines: whatever isRule accepts becomes a rule even if it also
    // opens with a bullet marker. When canNest is false, details, quote and list lines fall
    // through to text.
    if (trimmedLine.isEmpty())
        return LineRule::blank;
    if (startsWithFence(trimmedLine))
        return LineRule::fence;
    if (canNest && startsWithIgnoringCase(trimmedLine, kDetailsOpen))
        return LineRule::details;
    if (headingLevel(trimmedLine))
        return LineRule::heading;
    if (isRule(trimmedLine))
        return LineRule::rule;
    // A table needs its separator on the very next line; without one, or on the last line, a line
    // opening with "|" is plain text.
    if (trimmedLine.startsWith(u'|') && at + 1 < lines.size() && isTableSeparator(lines[at + 1]))
        return LineRule::table;
    if (canNest && trimmedLine.startsWith(u'>'))
        return LineRule::quote;
    if (canNest && (bulletPrefix(trimmedLine) || orderedPrefix(trimmedLine)))
        return LineRule::list;
    return LineRule::text;
}

// One instance serves a whole parse: the recursive calls share its depth count and its store of
// widened lines.
class BlockParser {
public:
    QList<KivMarkdownBlock> parseBlocks(Lines lines)
    {
        QList<KivMarkdownBlock> blocks;
        PendingParagraph paragraph;
        size_t at = 0;
        while (at < lines.size()) {
            const QStringView trimmedLine = trimmed(lines[at]);
            const LineRule rule = classify(lines, at, trimmedLine, depth_ < kMaxNesting);
            if (rule == LineRule::text) {
                paragraph.append(trimmedLine);
                ++at;
                continue;
            }
            // Flushed before the new block is appended, so that blocks keep document order. A
            // blank line adds no block of its own, but this flush is how it separates two
            // paragraphs.
            paragraph.flushInto(blocks);
            // Every branch of take() has to return a position past `at`, or this loop would not
            // end.
            at = take(rule, lines, at, trimmedLine, blocks);
        }
        paragraph.flushInto(blocks);
        return blocks;
    }

private:
    struct ParsedList {
        KivMarkdownBlock list;
        size_t next;
    };

    // Appends the block that starts at `at` and returns the position of the line after it.
    size_t take(LineRule rule, Lines lines, size_t at, QStringView trimmedLine, QList<KivMarkdownBlock> &blocks)
    {
        switch (rule) {
        case LineRule::blank:
            return at + 1;
        case LineRule::fence:
            return takeFence(lines, at, blocks);
        case LineRule::details:
            return takeDetails(lines, at, trimmedLine, blocks);
        case LineRule::heading: {
            // classify() chose this rule because headingLevel() gave a value for the same line, so
            // the dereference holds.
            const int level = *headingLevel(trimmedLine);
            blocks.append(KivMarkdownBlock::heading(level, headingText(trimmedLine, level).toString()));
            return at + 1;
        }
        case LineRule::rule:
            blocks.append(KivMarkdownBlock::rule());
            return at + 1;
        case LineRule::table:
            return takeTable(lines, at, trimmedLine, blocks);
        case LineRule::quote:
            return takeQuote(lines, at, blocks);
        case LineRule::list: {
            ParsedList parsed = parseList(lines, at);
            blocks.append(std::move(parsed.list));
            return parsed.next;
        }
        // parseBlocks() collects text lines itself and does not pass them here; the case completes
        // the switch.
        case LineRule::text:
            break;
        }
        return at + 1;
    }

    size_t takeFence(Lines lines, size_t at, QList<KivMarkdownBlock> &blocks)
    {
        size_t close = at + 1;
        while (close < lines.size() && !startsWithFence(trimmed(lines[close])))
            ++close;
        blocks.append(KivMarkdownBlock::code(joined(lines.subspan(at + 1, close - at - 1), u'\n')));
        return close < lines.size() ? close + 1 : lines.size();
    }

    // Nested sections only count depth here; their lines stay in the body and become nested
    // details blocks when the body is parsed.
    size_t takeDetails(Lines lines, size_t at, QStringView trimmedLine, QList<KivMarkdownBlock> &blocks)
    {
        QString summary = QStringLiteral("Details");
        if (auto opening = stripTag(trimmedLine, kSummaryOpen, kSummaryClose))
            summary = opening->toString();
        std::vector<QStringView> body;
        int depth = 1;
        // Stands when no matching close tag is found: the section then takes all the remaining
        // lines.
        size_t next = lines.size();
        for (size_t line = at + 1; line < lines.size(); ++line) {
            const QStringView text = trimmed(lines[line]);
            if (startsWithIgnoringCase(text, kDetailsOpen))
                ++depth;
            // The depth drops only on a close tag, because && evaluates its right side last. For
            // open, open, close, close it runs 1, 2, 1, 0: the inner pair goes into the body, the
            // outer close ends the section and is left out.
            if (startsWithIgnoringCase(text, kDetailsClose) && --depth == 0) {
                next = line + 1;
                break;
            }
            if (depth == 1 && startsWithIgnoringCase(text, kSummaryOpen)) {
                summary = stripTag(text, kSummaryOpen, kSummaryClose)->toString();
                continue;
            }
            body.push_back(lines[line]);
        }
        blocks.append(KivMarkdownBlock::details(std::move(summary), parseNested(body)));
        return next;
    }

    size_t takeTable(Lines lines, size_t at, QStringView trimmedLine, QList<KivMarkdownBlock> &blocks)
    {
        QList<QStringList> rows;
        size_t row = at + 2;
        for (; row < lines.size() && trimmed(lines[row]).startsWith(u'|'); ++row)
            rows.append(cells(lines[row]));
        blocks.append(KivMarkdownBlock::table(cells(trimmedLine), std::move(rows)));
        return row;
    }

    size_t takeQuote(Lines lines, size_t at, QList<KivMarkdownBlock> &blocks)
    {
        std::vector<QStringView> content;
        size_t line = at;
        for (; line < lines.size(); ++line) {
            const QStringView text = trimmed(lines[line]);
            if (!text.startsWith(u'>'))
                break;
            // Removes one ">" per level: "> > a" leaves "> a", which the nested parse turns into a
            // quote inside this one.
            content.push_back(trimmed(text.sliced(1)));
        }
        blocks.append(KivMarkdownBlock::quote(parseNested(content)));
        return line;
    }

    // Items continue one list at the first item's indent whatever their markers; lines indented
    // further belong to the item above and are parsed again as its own blocks.
    ParsedList parseList(Lines lines, size_t from)
    {
        const int base = indent(lines[from]);
        // The first item alone decides whether the list is ordered, even if later items use the
        // other kind of marker.
        const bool ordered = orderedPrefix(trimmed(lines[from])).has_value();
        QList<KivMarkdownListItem> items;
        size_t at = from;
        while (at < lines.size()) {
            if (isBlankLine(lines[at])) {
                const size_t next = nextNonBlank(lines, at);
                // Blank lines continue the list only when an item at the same indent follows.
                // Otherwise `at` stays on the blank line, which parseBlocks() then consumes. The
                // end test must come first, since `next` may be one past the last line.
                if (next == lines.size() || indent(lines[next]) != base || !itemText(lines[next]))
                    break;
                at = next;
            }
            const std::optional<ItemText> item = indent(lines[at]) == base ? itemText(lines[at]) : std::nullopt;
            if (!item)
                break;
            at = takeItem(lines, at, base, *item, items);
        }
        return {KivMarkdownBlock::list(ordered, std::move(items)), at};
    }

    size_t takeItem(Lines lines, size_t at, int base, const ItemText &item, QList<KivMarkdownListItem> &items)
    {
        std::vector<QStringView> childLines;
        bool hasItemLine = false;
        size_t line = at + 1;
        while (line < lines.size()) {
            if (isBlankLine(lines[line])) {
                const size_t next = nextNonBlank(lines, line);
                // Blank lines belong to the item only if deeper content follows. On a break,
                // `line` still points at the blank, leaving parseList() to decide whether the list
                // goes on.
                if (next == lines.size() || indent(lines[next]) <= base)
                    break;
                // Keeps one empty line for each blank skipped, so paragraphs stay apart and blank
                // lines inside a nested code block survive.
                childLines.insert(childLines.end(), next - line, QStringView());
                line = next;
                continue;
            }
            const int lineIndent = indent(lines[line]);
            if (lineIndent <= base)
                break;
            // At most two columns beyond the item's indent are cut, and never more than the line
            // has. With base 0, an indent of 1 loses 1, while an indent of 4 loses 2 and keeps 2
            // for the nested parse to measure.
            const QStringView child = outdented(lines[line], std::min(lineIndent, base + kListChildIndent));
            hasItemLine = hasItemLine || isItemLine(child);
            childLines.push_back(child);
            ++line;
        }
        items.append(makeItem(item, childLines, hasItemLine));
        return line;
    }

    // A wrapped item text joins the item; once the item holds a sub-list, its text paragraphs stay children.
    KivMarkdownListItem makeItem(const ItemText &item, Lines childLines, bool hasItemLine)
    {
        KivMarkdownListItem result(item.text.toString(), item.checked);
        if (childLines.empty())
            return result;
        for (KivMarkdownBlock &block : parseNested(childLines)) {
            const auto *paragraph = block.as<KivMarkdownBlock::Paragraph>();
            // "- a" followed by an indented "b" becomes the item "a b". The item-line flag is
            // gathered beforehand because a leading paragraph is met here before any sub-list
            // after it. Once something is a child, later paragraphs are children too, which keeps
            // their order.
            if (paragraph && result.children.isEmpty() && !hasItemLine) {
                result.text.append(u' ');
                result.text.append(paragraph->text);
            } else {
                result.children.append(std::move(block));
            }
        }
        return result;
    }

    // Removes `columns` of leading indentation; a tab that straddles the cut is widened to spaces
    // first, so only indentation is ever removed.
    QStringView outdented(QStringView line, int columns)
    {
        // The line must have at least `columns` of leading indentation, as the loop counts every
        // character other than a tab as one column and does not test for the end.
        int removed = 0;
        qsizetype position = 0;
        while (removed < columns) {
            const int width = line[position] == u'\t' ? kTabColumns : 1;
            if (removed + width > columns) {
                // Cutting 2 columns from a tab leaves 4 - 2 = 2 spaces before the rest of the
                // line. The returned view points into this stored string, so it must not be
                // altered afterwards.
                QString &widened = widenedLines_.emplace_back(removed + width - columns, u' ');
                widened.append(line.sliced(position + 1));
                return widened;
            }
            removed += width;
            ++position;
        }
        return line.sliced(position);
    }

    QList<KivMarkdownBlock> parseNested(Lines lines)
    {
        // A quote opened at depth 63 is still recognised; its content is parsed at 64, where
        // nesting markers count as text.
        ++depth_;
        QList<KivMarkdownBlock> blocks = parseBlocks(lines);
        --depth_;
        return blocks;
    }

    int depth_ = 0;
    // Owns the few lines that had to be rewritten; every other line is a view into the source text.
    std::deque<QString> widenedLines_;
};

std::vector<QStringView> splitLines(QStringView text)
{
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(u'\n'); end >= 0; end = text.indexOf(u'\n', start)) {
        lines.push_back(text.sliced(start, end - start));
        start = end + 1;
    }
    // Adds the piece after the last newline, so there is at least one line: "a\n" gives "a" and an
    // empty line, and an empty text gives one empty line.
    lines.push_back(text.sliced(start));
    return lines;
}

bool hasCarriageReturnLineFeed(QStringView text)
{
    // Only a "\r" directly before "\n" counts. Testing first spares texts without such pairs the
    // copy that parse() would make.
    for (qsizetype at = text.indexOf(u'\r'); at >= 0; at = text.indexOf(u'\r', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] == u'\n')
            return true;
    }
    return false;
}

bool signalsDocument(QStringView trimmedLine)
{
    // Looser than classify(): a line that starts and ends with "|" is enough, with no separator
    // row below it.
    return (trimmedLine.startsWith(u'#') && headingLevel(trimmedLine))
        || (trimmedLine.startsWith(u'|') && trimmedLine.endsWith(u'|')) || startsWithFence(trimmedLine)
        || trimmedLine.startsWith(u"<details") || trimmedLine.startsWith(u"- ") || trimmedLine.startsWith(u"* ")
        || orderedPrefix(trimmedLine);
}

} // namespace

QList<KivMarkdownBlock> parse(QStringView text, bool dropLeadingTitle)
{
    // Declared outside the branch because the line views point into it until parsing is done.
    QString normalised;
    if (hasCarriageReturnLineFeed(text)) {
        normalised = text.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text = normalised;
    }
    std::vector<QStringView> lines = splitLines(text);
    if (dropLeadingTitle) {
        const auto title = std::find_if_not(lines.begin(), lines.end(), isBlankLine);
        // Tested on the untrimmed line, so an indented title or a "## " heading stays.
        if (title != lines.end() && title->startsWith(u"# "))
            lines.erase(title);
    }
    return BlockParser().parseBlocks(lines);
}

bool looksLikeDocument(QStringView text)
{
    int examined = 0;
    for (QStringView line : text.tokenize(u'\n')) {
        // The counter is compared before it is raised, so 400 lines are tested and the 401st ends
        // the scan. Lines are cut off one at a time, so the rest of a long text is not split.
        if (examined++ == kLooksLikeDocumentLines)
            break;
        if (signalsDocument(trimmed(line)))
            return true;
    }
    return false;
}

} // namespace KivMarkdownParser
