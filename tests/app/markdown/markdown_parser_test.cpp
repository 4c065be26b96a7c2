// The block parser against the dialect: precedence, tab indentation, details, tables, speakers, lists.
#include "design/markdown/kiv_markdown_parser.h"
#include "markdown_printers.h"

#include <gtest/gtest.h>

namespace {

using Block = KivMarkdownBlock;
using Item = KivMarkdownListItem;
using Blocks = QList<KivMarkdownBlock>;

// One input and the whole block tree it must give. The name ends up in the test's name, so it has
// to be unique within its group.
struct ParseCase {
    const char *name;
    const char *markdown; // UTF-8
    Blocks expected;
    // Passed to the parser as its second argument; rows that leave it out keep their title.
    bool dropLeadingTitle = false;
};

// Decodes UTF-8 explicitly, the same way the test decodes the markdown, so both sides agree on
// characters outside ASCII.
Block para(const char *text)
{
    return Block::paragraph(QString::fromUtf8(text));
}

// The false marks a list without numbers; ordered lists are spelled out in the rows that need
// them.
Block bullets(QList<Item> items)
{
    return Block::list(false, std::move(items));
}

// Dropping a title skips blank lines before it and then removes one line at most: "# A\n# B" still
// yields heading B. The line must start with a single hash at column zero, so " # Title" and "##
// Title" stay even when dropping is asked for.
std::vector<ParseCase> titleAndHeadingCases()
{
    // A heading takes one to six hashes followed by a space or by nothing; a tab does not do. A
    // closing run of hashes goes only when a space stands before it, and only the last one: "# a
    // ## b ##" leaves "a ## b", and "# C#" keeps its hash.
    return {
        {"TitleDroppedWhenAsked", "\n\n# Title\nBody", {para("Body")}, true},
        {"TitleKeptOtherwise", "# Title\nBody", {Block::heading(1, "Title"), para("Body")}},
        {"IndentedTitleIsNeverDropped", " # Title", {Block::heading(1, "Title")}, true},
        {"SecondLevelTitleStays", "## Title", {Block::heading(2, "Title")}, true},
        {"OnlyTheFirstLineIsDropped", "# A\n# B", {Block::heading(1, "B")}, true},
        {"ClosingHashesGo", "## Notes ##", {Block::heading(2, "Notes")}},
        {"HashAfterLetterStays", "# C#", {Block::heading(1, "C#")}},
        {"OnlyTheLastClosingRunGoes", "# a ## b ##", {Block::heading(1, "a ## b")}},
        {"BareHashIsEmptyHeading", "#", {Block::heading(1, "")}},
        {"HashtagIsText", "#hashtag", {para("#hashtag")}},
        {"TabAfterHashIsText", "#\tx", {para("#\tx")}},
        {"SevenHashesAreText", "####### x", {para("####### x")}},
        {"SixHashesAreAHeading", "###### x", {Block::heading(6, "x")}},
        {"HeadingEndsParagraphWithoutLazyLines", "text\n# H\nmore", {para("text"), Block::heading(1, "H"), para("more")}},
    };
}

// A rule needs three equal markers with nothing but spaces between them. It has to be recognised
// before lists, or "- - -" would become a bullet holding "- -".
std::vector<ParseCase> paragraphAndRuleCases()
{
    // Lines of a paragraph are trimmed, no-break spaces included, and joined by one space. There
    // are no underlined headings: "---" below text is a rule, and "===" is more text. A carriage
    // return splits lines only together with a line feed.
    return {
        {"EmptyText", "", {}},
        {"BlankText", " \n\t\n\u00a0", {}},
        {"LinesAreTrimmedAndJoined", "  a  \n\tb\u00a0\n\nc", {para("a b"), para("c")}},
        {"CarriageReturnLineFeedSplits", "a\r\nb\r\n\r\nc", {para("a b"), para("c")}},
        {"LoneCarriageReturnDoesNotSplit", "a\rb", {para("a\rb")}},
        {"SpacedDashesAreARule", "- - -", {Block::rule()}},
        {"StarsAreARule", "***", {Block::rule()}},
        {"SpacedUnderscoresAreARule", "_ _ _", {Block::rule()}},
        {"TwoDashesAreText", "--", {para("--")}},
        {"MixedMarkersAreText", "-*-", {para("-*-")}},
        {"TabbedDashesAreText", "-\t-\t-", {para("-\t-\t-")}},
        {"DashesUnderTextAreARuleNotAHeading", "Title\n---", {para("Title"), Block::rule()}},
        {"EqualsUnderTextIsText", "Title\n===", {para("Title ===")}},
        {"HtmlIsText", "<b>bold</b>", {para("<b>bold</b>")}},
    };
}

std::vector<ParseCase> fenceCases()
{
    // The body is kept verbatim, indentation and blank lines included, and nothing in it is read
    // as markdown. The closing line only has to start with the fence after its indent, so "```
    // done" closes and its extra word is lost. Without a close, the block runs to the end of the
    // text.
    return {
        {"LanguageWordIsDropped", "```cpp\n  let x = 1\n\treturn x\n```", {Block::code("  let x = 1\n\treturn x")}},
        {"MissingCloseTakesTheRest", "```\na\n\nb", {Block::code("a\n\nb")}},
        {"CloseMayCarryText", "```\na\n``` done\nafter", {Block::code("a"), para("after")}},
        {"EmptyFence", "```\n```", {Block::code("")}},
        {"IndentedFenceIsRecognised", "text\n   ```\n# not a heading\n   ```", {para("text"), Block::code("# not a heading")}},
    };
}

// A table is recognised by two lines together, a piped header and a separator with a dash; if the
// second fails, both fall back to one paragraph.
std::vector<ParseCase> tableCases()
{
    // Rows keep the cells they have: under a header of one cell, "| 1 | 2 | 3 |" gives three and
    // "|x" gives one. Readers of a table therefore cannot assume that rows are as wide as the
    // header. A backslash is an ordinary character here, so "a \\| b" still splits at the pipe.
    return {
        {"PipeTable", "| a | b |\n|---|:-:|\n| 1 | 2 |", {Block::table({"a", "b"}, {{"1", "2"}})}},
        {"HeaderWithoutSeparatorIsText", "| a | b |\n| 1 | 2 |", {para("| a | b | | 1 | 2 |")}},
        {"EmptyCellsAreKept", "|a||b|\n|-|-|-|", {Block::table({"a", "", "b"}, {})}},
        {"RowsAreNotCutToTheHeader", "| a |\n| --- |\n| 1 | 2 | 3 |\n|x", {Block::table({"a"}, {{"1", "2", "3"}, {"x"}})}},
        {"TableEndsAtALineWithoutPipe", "| a |\n|---\n| 1 |\nafter", {Block::table({"a"}, {{"1"}}), para("after")}},
        {"BackslashDoesNotEscapeAPipe", "| a \\| b |\n|--|--|", {Block::table({"a \\", "b"}, {})}},
        {"SeparatorNeedsADash", "| a |\n| : |", {para("| a | | : |")}},
    };
}

// Speakers are decided for a whole paragraph: a single line without a marker turns all its lines
// back into text, with the inner spacing of each line unchanged.
std::vector<ParseCase> speakerCases()
{
    // One space after the colon is removed and further ones stay, so "[Bo]:  yes" gives " yes". A
    // name has 1 to 64 characters as a reader sees them. The accented name takes more than 64
    // UTF-16 units, because every letter carries a combining accent, and still passes.
    return {
        {"SpeakerLines", "[Ann]: hi\n[Bo]:  yes", {Block::speakerLines({{"Ann", "hi"}, {"Bo", " yes"}})}},
        {"OneLineWithoutSpeakerMakesAParagraph", "[Ann]: hi\n[Bo]:  yes\nplain",
         {para("[Ann]: hi [Bo]:  yes plain")}},
        {"LinkDefinitionLikeLineIsASpeaker", "[1]: some text", {Block::speakerLines({{"1", "some text"}})}},
        {"EmptyTextAfterMarker", "[Ann]:", {Block::speakerLines({{"Ann", ""}})}},
        {"NoSpaceNeededAfterColon", "[Ann]:x", {Block::speakerLines({{"Ann", "x"}})}},
        {"EmptyNameIsText", "[]: x", {para("[]: x")}},
        {"SpaceBeforeColonIsText", "[Ann] : x", {para("[Ann] : x")}},
        {"SixtyFourCharactersAreAName",
         "[0123456789012345678901234567890123456789012345678901234567890123]: x",
         {Block::speakerLines({{"0123456789012345678901234567890123456789012345678901234567890123", "x"}})}},
        {"SixtyFiveCharactersAreText",
         "[01234567890123456789012345678901234567890123456789012345678901234]: x",
         {para("[01234567890123456789012345678901234567890123456789012345678901234]: x")}},
        {"NameLengthCountsUserPerceivedCharacters",
         "[e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"
         "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"
         "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301]: x",
         {Block::speakerLines({{QString::fromUtf8(
             "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"
             "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"
             "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"),
             "x"}})}},
    };
}

// The section's extent is found by counting opening and closing lines before its body is parsed.
// That is why a closing tag inside a fence still ends the section: the body is then a lone "```",
// an empty code block, and the last "```" opens another one.
std::vector<ParseCase> detailsCases()
{
    // Without a summary the title is "Details", while an empty summary stays empty. Whatever
    // follows the summary on the opening line is ignored, a closing tag included, so the
    // "x</details>" row closes only at its third line. A summary on a later line counts for the
    // outer section only outside nested ones, and it must open and close on one line.
    return {
        {"SummaryOnTheOpeningLine", "<details><summary>More</summary>\nsome\nlines\n</details>\nafter",
         {Block::details("More", {para("some lines")}), para("after")}},
        {"TagsIgnoreCase", "<DETAILS open>\nx\n</Details> trailing", {Block::details("Details", {para("x")})}},
        {"SummaryOnALaterLine", "<details>\n<summary> Later </summary>\nbody\n</details>",
         {Block::details("Later", {para("body")})}},
        {"EmptySummary", "<details><summary></summary>\n</details>", {Block::details("", {})}},
        {"NestedSectionStaysInsideItsParent",
         "<details>\n<details><summary>Inner</summary>\na\n</details>\nb\n</details>\nafter",
         {Block::details("Details", {Block::details("Inner", {para("a")}), para("b")}), para("after")}},
        {"NestedSummaryLineBelongsToTheNestedSection",
         "<details>\n<details>\n<summary>Inner</summary>\na\n</details>\n<summary>Outer</summary>\n</details>",
         {Block::details("Outer", {Block::details("Inner", {para("a")})})}},
        {"OneLineSectionIsNotClosedByItsOwnLine", "<details><summary>A</summary>x</details>\nnext\n</details>\nafter",
         {Block::details("A", {para("next")}), para("after")}},
        {"UnclosedSectionRunsToTheEnd", "<details>\n# H\n- a", {Block::details("Details", {Block::heading(1, "H"), bullets({Item("a")})})}},
        {"SummaryOpenedOnOneLineAndClosedOnAnother", "<details><summary>\nline\n</summary>\n</details>",
         {Block::details("", {para("line </summary>")})}},
        {"CloseInsideFencedBodyStillCloses", "<details>\n```\n</details>\n```",
         {Block::details("Details", {Block::code("")}), Block::code("")}},
        {"StrayCloseIsText", "</details>\n<summary>x</summary>", {para("</details> <summary>x</summary>")}},
    };
}

// Neighbouring marked lines lose one marker each and are parsed again as a text of their own,
// which is how quotes nest. A bare ">" becomes a blank line inside the quote, but a truly blank
// line ends it.
std::vector<ParseCase> quoteCases()
{
    return {
        {"NestedQuote", "> > x", {Block::quote({Block::quote({para("x")})})}},
        {"BlankLineSplitsQuotes", "> a\n\n> b", {Block::quote({para("a")}), Block::quote({para("b")})}},
        {"QuoteHoldsBlocks", "> # H\n> text\n>\n> - item", {Block::quote({Block::heading(1, "H"), para("text"), bullets({Item("item")})})}},
        {"EmptyQuote", ">", {Block::quote({})}},
        {"QuoteEndsAtAnUnmarkedLine", "> a\nb", {Block::quote({para("a")}), para("b")}},
        // Quote contents are trimmed, so their list items all sit at one indent.
        {"ListInsideQuoteIsFlat", "> - a\n>   - b", {Block::quote({bullets({Item("a"), Item("b")})})}},
    };
}

// The first item sets both the list's kind and its base indent. Later items at that indent join
// whatever their marker, deeper lines belong to the item above, and an item at a smaller indent
// starts a new list. Text at the base indent is no continuation and ends the list.
std::vector<ParseCase> listCases()
{
    // Lines below an item lose its indent plus two columns before they are parsed again, with a
    // tab reaching to column four. In the tab row the item sits at column one, so three columns
    // go: one column of the first tab is left and becomes a space, giving " \tx". If what remains
    // is a single paragraph, it joins the item's text; next to a sublist it stays a child block.
    return {
        {"TaskBoxes", "- [ ] open\n- [x] done\n- [X] done",
         {bullets({Item("open", false), Item("done", true), Item("done", true)})}},
        {"BareTaskBox", "- [ ]", {bullets({Item("", false)})}},
        {"EmptyBracketsAreText", "- []", {bullets({Item("[]")})}},
        {"BoxWithoutSpaceIsText", "- [x]done\n- [-] maybe", {bullets({Item("[x]done"), Item("[-] maybe")})}},
        {"BareDashIsAnEmptyItem", "-", {bullets({Item("")})}},
        {"BarePlusIsText", "+", {para("+")}},
        {"PlusBullet", "+ a", {bullets({Item("a")})}},
        {"OrderedKindFollowsTheFirstItem", "1. a\n- b", {Block::list(true, {Item("a"), Item("b")})}},
        {"BulletKindFollowsTheFirstItem", "- a\n1. b", {bullets({Item("a"), Item("b")})}},
        {"ParenthesisNumberAndWideSpace", "12)  two", {Block::list(true, {Item("two")})}},
        {"FourDigitsAreText", "2019. was a year", {para("2019. was a year")}},
        {"NumberWithoutSpaceIsText", "1.text", {para("1.text")}},
        {"NumberAloneIsText", "1.", {para("1.")}},
        {"WrappedTextJoinsTheItem", "- a\n  wrapped text", {bullets({Item("a wrapped text")})}},
        {"SubListKeepsTextAsChild", "- a\n  text\n  - b",
         {bullets({Item("a", std::nullopt, {para("text"), bullets({Item("b")})})})}},
        {"BlankLineBetweenItemsKeepsOneList", "- a\n\n- b", {bullets({Item("a"), Item("b")})}},
        {"BlankLineThenTextEndsTheList", "- a\n\ntext", {bullets({Item("a")}), para("text")}},
        {"TextAtBaseIndentIsNotAContinuation", "- a\ntext", {bullets({Item("a")}), para("text")}},
        {"BlankLineInsideAnItem", "- a\n\n  more\n- b", {bullets({Item("a more"), Item("b")})}},
        {"TabIndentedSubList", "- a\n\t- b", {bullets({Item("a", std::nullopt, {bullets({Item("b")})})})}},
        {"FourSpaceSubList", "- a\n    - b", {bullets({Item("a", std::nullopt, {bullets({Item("b")})})})}},
        {"DeeperIndentEndsAtADifferentIndent", "  - a\n- b", {bullets({Item("a")}), bullets({Item("b")})}},
        {"ChildLinesKeepIndentBeyondTwoColumns", "1. step\n   ```\n   code\n   ```",
         {Block::list(true, {Item("step", std::nullopt, {Block::code(" code")})})}},
        {"TabStraddlingTheCutIsWidened", " - a\n\t```\n\t\tx\n\t```",
         {bullets({Item("a", std::nullopt, {Block::code(" \tx")})})}},
        {"ItemHoldsQuoteAndDetails", "- a\n  > q\n  <details>\n  in\n  </details>",
         {bullets({Item("a", std::nullopt, {Block::quote({para("q")}), Block::details("Details", {para("in")})})})}},
        {"NoBreakSpaceEndsIndent", "\u00a0- a\n  b", {bullets({Item("a b")})}},
        {"ListEndsParagraph", "text\n- a", {para("text"), bullets({Item("a")})}},
    };
}

// Failing cases are reported by name rather than as raw bytes.
void PrintTo(const ParseCase &sample, std::ostream *out)
{
    *out << sample.name;
}

// Shared by all the groups below, so a new group needs only a case function and an instantiation.
class MarkdownParserCases : public testing::TestWithParam<ParseCase> {};

TEST_P(MarkdownParserCases, ParsesToTheExpectedBlocks)
{
    const ParseCase &sample = GetParam();
    // Compares the complete tree, so an extra, missing or misplaced block fails as well as a wrong
    // text.
    EXPECT_EQ(KivMarkdownParser::parse(QString::fromUtf8(sample.markdown), sample.dropLeadingTitle), sample.expected)
        << "markdown: " << sample.markdown;
}

// A named function because every instantiation uses it. The group's name is put before the case
// name, so names have to be unique only within a group.
std::string caseName(const testing::TestParamInfo<ParseCase> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(TitlesAndHeadings, MarkdownParserCases, testing::ValuesIn(titleAndHeadingCases()), caseName);
INSTANTIATE_TEST_SUITE_P(ParagraphsAndRules, MarkdownParserCases, testing::ValuesIn(paragraphAndRuleCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Fences, MarkdownParserCases, testing::ValuesIn(fenceCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Tables, MarkdownParserCases, testing::ValuesIn(tableCases()), caseName);
INSTANTIATE_TEST_SUITE_P(SpeakerLines, MarkdownParserCases, testing::ValuesIn(speakerCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Details, MarkdownParserCases, testing::ValuesIn(detailsCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Quotes, MarkdownParserCases, testing::ValuesIn(quoteCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Lists, MarkdownParserCases, testing::ValuesIn(listCases()), caseName);

// Follows the first item of the first block on each level and ignores siblings, which suits texts
// where every level holds one item.
int listDepth(const Blocks &blocks)
{
    int depth = 0;
    const Blocks *level = &blocks;
    // Ends at an item without children or at a level that starts with something other than a list.
    while (!level->isEmpty() && level->front().as<Block::List>()) {
        ++depth;
        // Points into the tree instead of copying it, so the blocks must live until the walk ends;
        // a temporary argument does, through the whole call.
        level = &level->front().as<Block::List>()->items.front().children;
    }
    return depth;
}

TEST(MarkdownParser, NestedListsFollowIndentation)
{
    QString markdown;
    // Each level is indented two spaces more than the last, from 0 up to 78, just enough to make
    // it a child of the item above. Forty levels stay below the parser's limit of 64.
    for (int level = 0; level < 40; ++level)
        markdown += QString(level * 2, u' ') + QStringLiteral("- item\n");
    EXPECT_EQ(listDepth(KivMarkdownParser::parse(markdown)), 40);
}

// Server text may nest without end; past 64 levels the markers stay text instead of recursing
// until the stack runs out.
TEST(MarkdownParser, HostileNestingStopsAtSixtyFourLevels)
{
    QString markdown;
    for (int level = 0; level < 100; ++level)
        markdown += QString(level * 2, u' ') + QStringLiteral("- item\n");
    // The 36 levels beyond the limit must not add lists, though their lines are still in the
    // input.
    EXPECT_EQ(listDepth(KivMarkdownParser::parse(markdown)), 64);

    // All markers stand on one line without spaces between them, so nesting comes from the markers
    // alone and not from the number of lines.
    const QString quotes = QString(1'000'000, u'>') + QStringLiteral(" x");
    Blocks level = KivMarkdownParser::parse(quotes);
    int depth = 0;
    // Requires exactly one block per level, so a stray sibling would end the count early and fail
    // the depth check.
    while (level.size() == 1 && level.front().as<Block::Quote>()) {
        ++depth;
        level = level.front().as<Block::Quote>()->blocks;
    }
    EXPECT_EQ(depth, 64);
    // Guards the front() call below, which an empty list does not allow.
    ASSERT_EQ(level.size(), 1);
    // The 64 quotes use up one marker each, and the remaining 999,936 must survive as the text of
    // the innermost paragraph.
    EXPECT_TRUE(level.front().as<Block::Paragraph>()->text.endsWith(QStringLiteral(">>> x")));
}

} // namespace
