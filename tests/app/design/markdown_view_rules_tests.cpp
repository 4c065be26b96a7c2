// The markdown renderer's decisions, as tables: heading looks, markers, table layouts, details
// summaries, speaker labels, in-place updates and the character formats of inline runs.
#include "design/markdown_views/kiv_markdown_text_format.h"
#include "design/markdown_views/kiv_markdown_view_rules.h"

#include "support-app/printers.h"

#include <gtest/gtest.h>

namespace {

using namespace KivMarkdownRules;
using Weight = KivType::Weight;

// Levels 1 to 3 have looks of their own and the rest, 0, 7 and negative numbers included, get the
// level 4 look, so headingLook can be called with an unchecked level. Looks are compared whole, so
// a change to one field has to be repeated in this table.
TEST(KivMarkdownRulesTest, HeadingLevelsTakeTheirLooksAndOtherLevelsLookLikeLevelFour)
{
    struct Case {
        int level;
        HeadingLook look;
    };
    // The values are positional. The last two are the padding above the heading and whether a line
    // runs under it: level 2 has 10 and true, which the view tests measure as its top margin and
    // underline.
    const HeadingLook deep{HeadingFace::mono, 10, Weight::semibold, true, true, 0.8, 4, false};
    const Case cases[] = {
        {1, {HeadingFace::display, 20, Weight::medium, false, false, 0, 6, false}},
        {2, {HeadingFace::display, 17, Weight::medium, false, false, 0, 10, true}},
        {3, {HeadingFace::body, 13, Weight::semibold, true, false, 0, 4, false}},
        {4, deep},
        {5, deep},
        {6, deep},
        {0, deep},
        {7, deep},
        {-3, deep},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(headingLook(c.level), c.look) << "level " << c.level;
    }
}

// headingSource upper-cases the raw markdown, not the rendered text. Asterisks and backticks have
// no upper case, so they survive to be read as markup afterwards, while the words inside a code
// span are upper-cased like the rest.
TEST(KivMarkdownRulesTest, DeepHeadingsAreUpperCasedBeforeTheirInlineMarkdownIsRead)
{
    EXPECT_EQ(headingSource(headingLook(4), QStringLiteral("use **bold** and `code`")),
              QStringLiteral("USE **BOLD** AND `CODE`"));
    EXPECT_EQ(headingSource(headingLook(3), QStringLiteral("Keep case")), QStringLiteral("Keep case"));
    const QFont deep = headingFont(headingLook(6));
    EXPECT_EQ(deep.family(), KivType::monoFamily);
    EXPECT_EQ(deep.letterSpacingType(), QFont::AbsoluteSpacing);
    // 0.8 times 64 is 51.2, stored as 51, which reads back as 0.796875, so an exact comparison
    // would fail.
    EXPECT_NEAR(deep.letterSpacing(), 0.8, 0.01); // QFont keeps spacing in 1/64ths
    EXPECT_EQ(headingFont(headingLook(1)).family(), KivType::displayFamily);
    EXPECT_EQ(headingFont(headingLook(3)).family(), KivType::bodyFamily);
}

// blockChange gives none when block and size are both the same. Otherwise details, lists and
// quotes that keep their kind are updated in place, and leaf blocks or a change of kind are
// rebuilt. Updating in place keeps the view object, and with it state such as whether a card is
// folded.
TEST(KivMarkdownRulesTest, ContainersAreUpdatedInPlaceAndEverythingElseIsRebuilt)
{
    using Block = KivMarkdownBlock;
    const Block details = Block::details(QStringLiteral("Notes"), {Block::paragraph(QStringLiteral("a"))});
    const Block grownDetails = Block::details(QStringLiteral("Notes"), {Block::paragraph(QStringLiteral("a b"))});
    const Block list = Block::list(false, {KivMarkdownListItem(QStringLiteral("one"))});
    const Block orderedList = Block::list(true, {KivMarkdownListItem(QStringLiteral("one"))});
    const Block quote = Block::quote({Block::paragraph(QStringLiteral("q"))});
    const Block quote2 = Block::quote({Block::rule()});
    const Block paragraph = Block::paragraph(QStringLiteral("p"));
    // The size travels with each block because an equal block may still need work: the same
    // paragraph going from 12.5 to 14 is rebuilt.
    struct Case {
        const char *name;
        Block shown;
        double shownSize;
        Block next;
        double nextSize;
        BlockChange change;
    };
    const Case cases[] = {
        {"same block, same size", paragraph, 12.5, paragraph, 12.5, BlockChange::none},
        {"same details", details, 12.5, details, 12.5, BlockChange::none},
        {"paragraph text changed", paragraph, 12.5, Block::paragraph(QStringLiteral("q")), 12.5, BlockChange::rebuild},
        {"paragraph at another size", paragraph, 12.5, paragraph, 14, BlockChange::rebuild},
        {"details content grew", details, 12.5, grownDetails, 12.5, BlockChange::updateInPlace},
        {"details at another size", details, 12.5, details, 14, BlockChange::updateInPlace},
        {"list became ordered", list, 12.5, orderedList, 12.5, BlockChange::updateInPlace},
        {"quote content changed", quote, 12.5, quote2, 12.5, BlockChange::updateInPlace},
        {"details became a quote", details, 12.5, quote, 12.5, BlockChange::rebuild},
        {"rule became a paragraph", Block::rule(), 12.5, paragraph, 12.5, BlockChange::rebuild},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(blockChange(c.shown, c.shownSize, c.next, c.nextSize), c.change) << c.name;
    }
}

// A task state wins over the numbering, so an ordered item with a box shows no number. Numbers are
// the zero-based position plus one: index 9 gives "10.".
TEST(KivMarkdownRulesTest, MarkersPreferTaskBoxesThenPositionsThenBullets)
{
    using Kind = ListMarker::Kind;
    struct Case {
        bool ordered;
        qsizetype index;
        // No value means the item is no task, false is an open box and true a ticked one. Testing
        // the optional itself as a bool would be true for an open box as well.
        std::optional<bool> checked;
        ListMarker marker;
    };
    const Case cases[] = {
        {true, 0, std::nullopt, {Kind::number, QStringLiteral("1."), false}},
        {true, 2, std::nullopt, {Kind::number, QStringLiteral("3."), false}},
        {true, 9, std::nullopt, {Kind::number, QStringLiteral("10."), false}},
        {true, 0, true, {Kind::taskBox, QString(), true}},
        {true, 1, false, {Kind::taskBox, QString(), false}},
        {false, 0, std::nullopt, {Kind::bullet, QStringLiteral("\u2022"), false}},
        {false, 5, std::nullopt, {Kind::bullet, QStringLiteral("\u2022"), false}},
        {false, 0, false, {Kind::taskBox, QString(), false}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(listMarker(c.ordered, c.index, c.checked), c.marker)
            << "ordered " << c.ordered << " index " << c.index;
    }
}

// The open box has a fully transparent fill, so whatever lies behind it shows through. Both
// appearances are run because the colours are resolved per appearance.
TEST(KivMarkdownRulesTest, TaskBoxesAreGoldWhenTickedAndAMutedOutlineWhenOpen)
{
    for (const KivAppearance appearance : {KivAppearance::light, KivAppearance::dark}) {
        const TaskBoxLook ticked = taskBoxLook(true, appearance);
        EXPECT_EQ(ticked.fill, KivPalette::gold.resolved(appearance));
        EXPECT_EQ(ticked.stroke, KivPalette::gold.resolved(appearance));
        EXPECT_TRUE(ticked.checkmark);
        const TaskBoxLook open = taskBoxLook(false, appearance);
        EXPECT_EQ(open.fill.alpha(), 0);
        EXPECT_EQ(open.stroke, KivPalette::muted.resolved(appearance, 0.7));
        EXPECT_FALSE(open.checkmark);
    }
}

// The side whose baseline lies nearer its own top is pushed down by the difference and the other
// stays at 0. With a marker baseline of 11 and a content baseline of 12.5 the marker moves 1.5;
// with 13 and 10 the content moves 3.
TEST(KivMarkdownRulesTest, BaselineTopsMoveWhicheverSideHasTheShallowerBaseline)
{
    struct Case {
        double marker;
        double content;
        BaselineTops tops;
    };
    const Case cases[] = {
        {11, 12.5, {1.5, 0}},
        {13, 10, {0, 3}},
        {9, 9, {0, 0}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(baselineTops(c.marker, c.content), c.tops) << c.marker << " / " << c.content;
    }
}

// A key-value table needs two header cells, at least one row, and in each row two cells with the
// first in bold. The column count is a separate rule, the widest of header and rows: a single row
// of three cells makes it 3, and a short row does not lower it.
TEST(KivMarkdownRulesTest, KeyValueTablesNeedTwoColumnsOfBoldKeysInEveryRow)
{
    const QStringList twoHeads{QStringLiteral("Key"), QStringLiteral("Value")};
    const QStringList threeHeads{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const QStringList hostRow{QStringLiteral("**Host**"), QStringLiteral("127.0.0.1")};
    const QStringList portRow{QStringLiteral("**Port**"), QStringLiteral("8791")};
    struct Case {
        const char *name;
        QStringList header;
        QList<QStringList> rows;
        bool keyValue;
        int columns;
    };
    const Case cases[] = {
        {"two bold keys", twoHeads, {hostRow, portRow}, true, 2},
        {"header only", twoHeads, {}, false, 2},
        {"one row of three cells", twoHeads, {hostRow, portRow + QStringList{QStringLiteral("x")}}, false, 3},
        {"one key not bold", twoHeads, {hostRow, {QStringLiteral("Port"), QStringLiteral("8791")}}, false, 2},
        {"italic key", twoHeads, {{QStringLiteral("*Host*"), QStringLiteral("x")}}, false, 2},
        {"a short row", twoHeads, {hostRow, {QStringLiteral("**Port**")}}, false, 2},
        {"three header cells", threeHeads, {hostRow, portRow}, false, 3},
        {"one header cell", {QStringLiteral("Key")}, {hostRow}, false, 2},
        {"nothing at all", {}, {}, false, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tableIsKeyValue(c.header, c.rows), c.keyValue) << c.name;
        EXPECT_EQ(tableColumnCount(c.header, c.rows), c.columns) << c.name;
    }
}

// tableGrid pads the header and the rows to the widest one, so code that walks the grid can index
// any column of any row. A header of two over rows of three and one gives three rows of three; the
// cell added to the header is marked as header too.
TEST(KivMarkdownRulesTest, GridsAreRectangularWithTheHeaderOnlyOutsideTheKeyValueLayout)
{
    const QList<QList<TableCell>> ragged = tableGrid({QStringLiteral("A"), QStringLiteral("B")},
                                                     {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                                                      {QStringLiteral("4")}});
    const QList<QList<TableCell>> raggedExpected{
        {{QStringLiteral("A"), true, false}, {QStringLiteral("B"), true, false}, {QString(), true, false}},
        {{QStringLiteral("1"), false, false}, {QStringLiteral("2"), false, false}, {QStringLiteral("3"), false, false}},
        {{QStringLiteral("4"), false, false}, {QString(), false, false}, {QString(), false, false}},
    };
    EXPECT_EQ(ragged, raggedExpected);

    // One bold key is enough to make this a key-value table: the header row is gone and the first
    // column carries the key flag. The asterisks are still in the text at this stage.
    const QList<QList<TableCell>> keyed = tableGrid({QStringLiteral("Key"), QStringLiteral("Value")},
                                                    {{QStringLiteral("**Host**"), QStringLiteral("h")}});
    const QList<QList<TableCell>> keyedExpected{
        {{QStringLiteral("**Host**"), false, true}, {QStringLiteral("h"), false, false}},
    };
    EXPECT_EQ(keyed, keyedExpected);

    // Without rows the table is not key-value, so its header stays. The size is asserted before
    // first() is called, which must not happen on an empty list.
    const QList<QList<TableCell>> headerOnly = tableGrid({QStringLiteral("Only")}, {});
    ASSERT_EQ(headerOnly.size(), 1);
    EXPECT_TRUE(headerOnly.first().first().header);
}

QList<KivMarkdownSpeakerLine> speakerLines(const QStringList &speakers)
{
    QList<KivMarkdownSpeakerLine> lines;
    for (const QString &speaker : speakers) {
        lines.append({speaker, QStringLiteral("said something")});
    }
    return lines;
}

// summaryRow counts the lines and the different speakers of the first transcript among the blocks.
// A summary that begins with "click to expand", in any letter case, gives way to that count, or to
// "Show" if there is none; any other summary stays as the title with the count beside it.
TEST(KivMarkdownRulesTest, SummaryRowsCountTheFirstTopLevelTranscript)
{
    using Block = KivMarkdownBlock;
    QStringList twelve;
    for (int line = 0; line < 12; ++line) {
        twelve.append(line % 2 ? QStringLiteral("Ann") : QStringLiteral("Bo"));
    }
    const Block transcript12 = Block::speakerLines(speakerLines(twelve));
    const Block hostAndHost = Block::speakerLines(speakerLines({QStringLiteral("Host"), QStringLiteral("host")}));
    const Block oneLine = Block::speakerLines(speakerLines({QStringLiteral("Ann")}));
    const Block oneSpeaker = Block::speakerLines(speakerLines({QStringLiteral("Ann"), QStringLiteral("Ann")}));
    // The transcript sits one level down in a list item, a quote and an inner card. The search
    // stays at the top level, so these three give no count.
    const Block nestedInList =
        Block::list(false, {KivMarkdownListItem(QStringLiteral("item"), std::nullopt, {transcript12})});
    const Block nestedInQuote = Block::quote({transcript12});
    const Block nestedInDetails = Block::details(QStringLiteral("inner"), {transcript12});
    const QString noCount;
    struct Case {
        const char *name;
        QString summary;
        QList<Block> blocks;
        SummaryRow row;
    };
    const QString twelveCount = QStringLiteral("12 lines \u00B7 2 speakers");
    // When the count replaces the title, the trailing text has no value, so the count is not shown
    // twice. A count of one takes the singular.
    const Case cases[] = {
        {"click to expand with a transcript", QStringLiteral("Click to expand transcript"), {transcript12},
         {twelveCount, std::nullopt}},
        {"any letter case", QStringLiteral("CLICK TO EXPAND"), {Block::rule(), transcript12}, {twelveCount, std::nullopt}},
        {"click to expand without a transcript", QStringLiteral("click to expand"), {Block::rule()},
         {QStringLiteral("Show"), std::nullopt}},
        {"the phrase later in the summary", QStringLiteral("Notes (click to expand)"), {transcript12},
         {QStringLiteral("Notes (click to expand)"), twelveCount}},
        {"a plain summary without a transcript", QStringLiteral("Notes"), {}, {QStringLiteral("Notes"), std::nullopt}},
        {"only the first transcript counts", QStringLiteral("Notes"), {oneLine, transcript12},
         {QStringLiteral("Notes"), QStringLiteral("1 line \u00B7 1 speaker")}},
        {"nested transcripts do not count", QStringLiteral("Notes"), {nestedInList, nestedInQuote, nestedInDetails},
         {QStringLiteral("Notes"), std::nullopt}},
        {"letter case makes two speakers", QStringLiteral("Call"), {hostAndHost},
         {QStringLiteral("Call"), QStringLiteral("2 lines \u00B7 2 speakers")}},
        {"one speaker", QStringLiteral("Call"), {oneSpeaker},
         {QStringLiteral("Call"), QStringLiteral("2 lines \u00B7 1 speaker")}},
        {"an empty summary", QString(), {oneLine}, {QString(), QStringLiteral("1 line \u00B7 1 speaker")}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(summaryRow(c.summary, c.blocks), c.row) << c.name;
    }
    EXPECT_EQ(chevronDegrees(true), 90);
    EXPECT_EQ(chevronDegrees(false), 0);
}

// Whole labels are matched, ignoring letter case. "Ext" has to stand alone, so "Ext." and
// "External" are names; "Speaker" needs a number after it; "Unknown" counts alone or with more
// behind it.
TEST(KivMarkdownRulesTest, LabelsThatNameNoOneAreUnnamed)
{
    struct Case {
        const char *label;
        bool unnamed;
    };
    const Case cases[] = {
        {"Ext", true},       {"EXT", true},        {"Ext.", false},       {"External", false},
        {"Speaker 2", true}, {"SPEAKER 10", true}, {"Speaker", false},    {"Speakers", false},
        {"Unknown", true},   {"unknown 3", true},  {"Unknown speaker", true}, {"Mara", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(speakerIsUnnamed(QString::fromUtf8(c.label)), c.unnamed) << c.label;
    }
}

// A run format holds just what the run changes and leaves the rest unset, so the text's own font
// and colour show through. Where two intents both set a weight the stronger wins: code alone is
// medium, strong code is bold.
TEST(KivMarkdownRunFormatTest, EachIntentSetsOnlyItsOwnCharacterFormat)
{
    using Intent = KivMarkdownInlineIntent;
    struct Case {
        const char *name;
        KivMarkdownInlineIntents intents;
        bool accent;
        QString link;
        bool italic;
        int weight; // 0: not set
        bool mono;
        bool strike;
        bool coloured;
    };
    const Case cases[] = {
        {"plain", {}, false, {}, false, 0, false, false, false},
        {"emphasis", Intent::emphasized, false, {}, true, 0, false, false, false},
        {"strong", Intent::stronglyEmphasized, false, {}, false, QFont::Bold, false, false, false},
        {"code", Intent::code, false, {}, false, QFont::Medium, true, false, false},
        {"strong code", Intent::code | Intent::stronglyEmphasized, false, {}, false, QFont::Bold, true, false, false},
        {"accent label", Intent::code, true, {}, false, QFont::Medium, true, false, true},
        {"strikethrough", Intent::strikethrough, false, {}, false, 0, false, true, false},
        {"emphasised link", Intent::emphasized, false, QStringLiteral("https://x.invalid"), true, 0, false, false, true},
    };
    for (const Case &c : cases) {
        const KivMarkdownInlineRun run{0, 1, c.intents, c.link, c.accent};
        const QTextCharFormat format = kivMarkdownRunFormat(run, KivAppearance::light);
        EXPECT_EQ(format.fontItalic(), c.italic) << c.name;
        // hasProperty is asked first because the getter reports normal weight for a format that
        // has none, which would hide a weight set by mistake.
        EXPECT_EQ(format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : 0, c.weight) << c.name;
        EXPECT_EQ(format.fontFamilies().toStringList().contains(KivType::monoFamily), c.mono) << c.name;
        EXPECT_EQ(format.fontStrikeOut(), c.strike) << c.name;
        EXPECT_EQ(format.hasProperty(QTextFormat::ForegroundBrush), c.coloured) << c.name;
        if (c.coloured) {
            EXPECT_EQ(format.foreground().color(), KivPalette::accent.resolved(KivAppearance::light)) << c.name;
        }
        // An accent label has the link colour but is no anchor, so being clickable hangs on the
        // address and not on the colour.
        EXPECT_EQ(format.isAnchor(), !c.link.isEmpty()) << c.name;
        EXPECT_EQ(format.anchorHref(), c.link) << c.name;
    }
    const QTextCharFormat code = kivMarkdownRunFormat({0, 1, Intent::code, {}, false}, KivAppearance::dark);
    EXPECT_DOUBLE_EQ(code.fontPointSize(), KivType::mono(KivMarkdownInline::kCodePointSize).pointSizeF());
}

} // namespace
