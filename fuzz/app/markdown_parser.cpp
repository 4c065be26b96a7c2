// The markdown parser on any text, as a meeting, a brief or a reply may bring: it never fails,
// a blank text gives no blocks, and every block it gives is one of its kinds with its own shape
// (headings of level 1 to 6, tables whose rows are cut to their header, lists with items).
//
// Line ends are the parser's own rule, not CommonMark's: a line ends at a line feed, a carriage
// return + line feed pair is one line end (so such a text reads as with line feeds alone), and a
// lone carriage return (an old Mac line end) ends no line: it is text, and not blank either.

#include <algorithm>

#include "design/markdown/kiv_markdown_parser.h"
#include "fuzz_target.h"

namespace {

// Blank as the parser reads lines: spaces, tabs and other space separators between line feeds (a
// lone carriage return is text).
bool isBlankMarkdownText(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar character) {
        return character == u'\n' || character == u' ' || character == u'\t' ||
               (character.unicode() >= 0x80 && character.category() == QChar::Separator_Space);
    });
}

void checkMarkdownBlocks(const QList<KivMarkdownBlock>& blocks, int depth) {
    KIV_FUZZ_PROMISE(depth <= 1000);
    for (const KivMarkdownBlock& block : blocks) {
        if (const auto* heading = block.as<KivMarkdownBlock::Heading>()) {
            KIV_FUZZ_PROMISE(heading->level >= 1 && heading->level <= 6);
        } else if (const auto* list = block.as<KivMarkdownBlock::List>()) {
            KIV_FUZZ_PROMISE(!list->items.isEmpty());
            for (const auto& item : list->items) checkMarkdownBlocks(item.children, depth + 1);
        } else if (const auto* quote = block.as<KivMarkdownBlock::Quote>()) {
            checkMarkdownBlocks(quote->blocks, depth + 1);
        } else if (const auto* details = block.as<KivMarkdownBlock::Details>()) {
            checkMarkdownBlocks(details->blocks, depth + 1);
        }
    }
}

}  // namespace

KIV_FUZZ_TARGET(markdown_parser) {
    if (bytes.empty()) return;
    const QString text = QString::fromUtf8(bytes.data() + 1, static_cast<qsizetype>(bytes.size() - 1));
    const bool dropLeadingTitle = (bytes[0] & 1) != 0;
    const QList<KivMarkdownBlock> blocks = KivMarkdownParser::parse(text, dropLeadingTitle);
    if (isBlankMarkdownText(text)) KIV_FUZZ_PROMISE(blocks.isEmpty());
    // The parser replaces each pair once, so "\r\r\n" keeps a lone carriage return before its line
    // end; the text with line feeds alone is the same text only when no pair is left.
    if (text.contains(u"\r\n")) {
        const QString lineFeedsOnly = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (!lineFeedsOnly.contains(u"\r\n"))
            KIV_FUZZ_PROMISE(KivMarkdownParser::parse(lineFeedsOnly, dropLeadingTitle) == blocks);
    }
    checkMarkdownBlocks(blocks, 0);
    KivMarkdownParser::looksLikeDocument(text);
}
