// The markdown renderer's views, offscreen: which view each block gets, spacing and sizes, text
// that stays text, links, selection, tables, lists, details cards and in-place updates.
#include "design/look/kiv_motion.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"
#include "design/markdown_views/kiv_markdown_drawn_blocks.h"
#include "design/markdown_views/kiv_markdown_block_view.h"
#include "design/markdown_views/kiv_markdown_blocks.h"
#include "design/markdown_views/kiv_markdown_details.h"
#include "design/markdown_views/kiv_markdown_list.h"
#include "design/markdown_views/kiv_markdown_side_scroller.h"
#include "design/markdown_views/kiv_markdown_speaker_lines.h"
#include "design/markdown_views/kiv_markdown_table.h"
#include "design/markdown_views/kiv_markdown_text.h"
#include "design/markdown_views/kiv_markdown_view.h"

#include "support-app/event_loop.h"
#include "support-app/printers.h"

#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Parts that fill the pane, such as code boxes, the table's frame and the line under a heading,
// are expected to be exactly this wide; longer content scrolls inside them.
constexpr int kWidth = 480;

// A document laid out at a fixed width, as a detail pane would show it.
struct ShownDocument {
    // The constructor already lays the document out, so geometry can be read straight away. After
    // setText, a click or a fold the test has to call show() again before it measures anything.
    explicit ShownDocument(const QString &text, bool dropLeadingTitle = false, double bodySize = 12.5)
        : view(text, dropLeadingTitle, bodySize)
    {
        show();
    }

    // Lays the document out at the pane's width and the height it asks for at that width, once
    // every nested layout has taken in its changes (each level hears of a change one event later).
    void show()
    {
        // Eight rounds set the limit on nesting: in a document nested deeper than that, the
        // outermost layout could still hold an old height when it is measured below.
        for (int level = 0; level < 8; ++level) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        // A layout that does not trade height for width answers with a negative number, and the
        // size hint is used in its place. Zero is a valid answer, the one an empty document gives.
        const int height = view.heightForWidth(kWidth);
        view.resize(kWidth, height >= 0 ? height : view.sizeHint().height());
        view.show();
        QApplication::processEvents();
    }

    // The pointer belongs to the view and lasts as long as the block is kept or updated in place;
    // a setText that rebuilds the block leaves it dangling.
    KivMarkdownBlockView *row(qsizetype index) const { return view.blocks()->row(index); }

    // Gives null both when there is no such row and when the row holds another kind of view, so a
    // null check in a test also checks the type.
    template <typename View>
    View *content(qsizetype index) const
    {
        return row(index) ? qobject_cast<View *>(row(index)->content()) : nullptr;
    }

    KivMarkdownView view;
};

// Widget rectangles in the coordinates of `ancestor`.
QRect rectIn(const QWidget *widget, const QWidget *ancestor)
{
    // The ancestor must really be a parent of the widget at some level, as mapTo requires.
    // Positions in different branches can then be compared directly.
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// A point inside the first link of `text`, or (-1, -1).
QPoint linkPoint(const KivMarkdownText *text)
{
    // Three pixels above the first baseline lies within the letters of the first line, so a link
    // that starts on a later line is not found. The scan goes from left to right and stops at the
    // first hit.
    const int y = int(text->firstBaseline()) - 3;
    for (int x = 0; x < text->width(); ++x) {
        if (!text->linkAt(QPoint(x, y)).isEmpty()) {
            // Two pixels further in keeps the click off the very edge of the link, where rounding
            // could put it on the character before.
            return QPoint(x + 2, y);
        }
    }
    return QPoint(-1, -1);
}

// The motion setting is shared by the whole process. This guard puts the former value back when
// the test ends, also when an ASSERT returns early, so that later tests do not inherit it.
class ReducedMotion {
public:
    ReducedMotion() : before_(KivMotion::reduceMotion()) { KivMotion::setReduceMotion(true); }
    ~ReducedMotion() { KivMotion::setReduceMotion(before_); }

private:
    bool before_;
};

// The meta objects are compared for identity, so a subclass of the expected view would fail here,
// where qobject_cast would let it through. A paragraph has no wrapper: its content is the text
// view itself.
TEST(KivMarkdownBlockViewTest, EachBlockKindGetsItsOwnView)
{
    using Block = KivMarkdownBlock;
    struct Case {
        const char *name;
        Block block;
        const QMetaObject *view;
    };
    const Case cases[] = {
        {"heading", Block::heading(2, QStringLiteral("H")), &KivMarkdownHeading::staticMetaObject},
        {"paragraph", Block::paragraph(QStringLiteral("p")), &KivMarkdownText::staticMetaObject},
        {"list", Block::list(false, {KivMarkdownListItem(QStringLiteral("a"))}), &KivMarkdownList::staticMetaObject},
        {"table", Block::table({QStringLiteral("a")}, {}), &KivMarkdownTable::staticMetaObject},
        {"code", Block::code(QStringLiteral("x")), &KivMarkdownCodeBox::staticMetaObject},
        {"quote", Block::quote({Block::paragraph(QStringLiteral("q"))}), &KivMarkdownQuote::staticMetaObject},
        {"details", Block::details(QStringLiteral("D"), {}), &KivMarkdownDetails::staticMetaObject},
        {"speaker lines", Block::speakerLines({{QStringLiteral("Ann"), QStringLiteral("hi")}}),
         &KivMarkdownSpeakerLines::staticMetaObject},
        {"rule", Block::rule(), &KivMarkdownHairline::staticMetaObject},
    };
    for (const Case &c : cases) {
        KivMarkdownBlockView view(c.block);
        ASSERT_NE(view.content(), nullptr) << c.name;
        EXPECT_EQ(view.content()->metaObject(), c.view) << c.name;
    }
}

// Text of nothing but white space yields no blocks, the same as no text. The block column then has
// no height but still takes the full width.
TEST(KivMarkdownViewTest, AnEmptyDocumentShowsNothingAtAll)
{
    for (const QString &text : {QString(), QStringLiteral("  \n\n\t\n")}) {
        ShownDocument document(text);
        EXPECT_EQ(document.view.blocks()->count(), 0);
        EXPECT_EQ(document.view.sizeHint().height(), 0);
        EXPECT_EQ(document.view.blocks()->height(), 0);
        EXPECT_EQ(document.view.blocks()->width(), kWidth);
    }
}

// One heading at most is dropped, and it must be the first block and of level one. Blank lines
// before it do not count, and of two level-one headings the second stays and becomes the first
// block.
TEST(KivMarkdownViewTest, TheLeadingTitleIsDroppedOnlyWhenAskedAndOnlyAtLevelOne)
{
    struct Case {
        const char *text;
        bool drop;
        qsizetype blocks;
        KivMarkdownBlock::Kind first;
    };
    const Case cases[] = {
        {"# Title\nBody", false, 2, KivMarkdownBlock::Kind::heading},
        {"# Title\nBody", true, 1, KivMarkdownBlock::Kind::paragraph},
        {"\n\n# Title\nBody", true, 1, KivMarkdownBlock::Kind::paragraph},
        {"## Section\nBody", true, 2, KivMarkdownBlock::Kind::heading},
        {"# Title\n# Second\nBody", true, 2, KivMarkdownBlock::Kind::heading},
    };
    for (const Case &c : cases) {
        ShownDocument document(QString::fromUtf8(c.text), c.drop);
        ASSERT_EQ(document.view.blocks()->count(), c.blocks) << c.text;
        EXPECT_EQ(document.row(0)->block().kind(), c.first) << c.text;
    }
}

TEST(KivMarkdownViewTest, BlocksAreTenPointsApartAndHeadingsAddTheirOwnPadding)
{
    ShownDocument document(QStringLiteral("First paragraph.\n\nSecond paragraph.\n\n## Section\n\nAfter."));
    const QRect first = document.row(0)->geometry();
    const QRect second = document.row(1)->geometry();
    // QRect::bottom() is top plus height minus one, so the gap between two rectangles needs the
    // extra minus one. The same correction appears in the other gap checks.
    EXPECT_EQ(second.top() - first.bottom() - 1, 10);

    auto *heading = document.content<KivMarkdownHeading>(2);
    ASSERT_NE(heading, nullptr);
    const QRect headingText = rectIn(heading->text(), &document.view);
    // The 20 is the 10 between blocks plus the 10 of padding a level 2 heading adds above itself.
    EXPECT_EQ(headingText.top() - second.bottom() - 1, 20);
    ASSERT_NE(heading->underline(), nullptr);
    EXPECT_EQ(rectIn(heading->underline(), &document.view).top() - headingText.bottom() - 1, 6);
    EXPECT_EQ(heading->underline()->height(), 1);
    EXPECT_EQ(heading->underline()->width(), kWidth);
}

// The renderer reads the details tags itself, but tags inside a paragraph, a summary, a speaker
// label or a spoken line stay as typed, and the entity is not decoded. A view that handed such
// text to Qt as rich text would lose the angle brackets.
TEST(KivMarkdownViewTest, ServerTextIsShownAsTextNeverAsMarkup)
{
    ShownDocument document(QStringLiteral("<b>not bold</b> &amp; <a href=\"x\">no link</a>\n\n"
                                          "<details><summary><i>Sum</i></summary>\n[<b>Ann</b>]: <img src=x>\n</details>"));
    auto *paragraph = document.content<KivMarkdownText>(0);
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->document()->toPlainText(), QStringLiteral("<b>not bold</b> &amp; <a href=\"x\">no link</a>"));
    // The plain text alone does not show how it is formatted, so the runs are walked as well to
    // see that none became a link or bold.
    for (QTextBlock block = paragraph->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            EXPECT_FALSE(fragment.fragment().charFormat().isAnchor());
            EXPECT_NE(fragment.fragment().charFormat().fontWeight(), QFont::Bold);
        }
    }
    auto *details = document.content<KivMarkdownDetails>(1);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->summaryRow()->title(), QStringLiteral("<i>Sum</i>"));
    auto *transcript = qobject_cast<KivMarkdownSpeakerLines *>(details->blocks()->row(0)->content());
    ASSERT_NE(transcript, nullptr);
    EXPECT_EQ(transcript->label(0)->document()->toPlainText(), QStringLiteral("<b>Ann</b>"));
    EXPECT_EQ(transcript->text(0)->document()->toPlainText(), QStringLiteral("<img src=x>"));
}

// One line has no gap, so both styles must give the same height; two lines have one gap and differ
// by one spacing. The tolerance of a pixel is there because heightForWidth returns whole pixels
// and the spacing is 2.5.
TEST(KivMarkdownViewTest, LineSpacingGoesBetweenLinesNotUnderTheLast)
{
    KivMarkdownText::Style tight;
    tight.font = KivType::body(12.5);
    KivMarkdownText::Style spaced = tight;
    spaced.lineSpacing = 2.5;
    const QString line = QStringLiteral("One line");
    // The text views are made without a parent, so the test owns them and the unique_ptr has to
    // free them.
    const std::unique_ptr<KivMarkdownText> plain(KivMarkdownText::verbatim(line, tight));
    const std::unique_ptr<KivMarkdownText> withSpacing(KivMarkdownText::verbatim(line, spaced));
    EXPECT_EQ(withSpacing->heightForWidth(400), plain->heightForWidth(400));

    const QString twoLines = QStringLiteral("First line\nSecond line");
    const std::unique_ptr<KivMarkdownText> plainTwo(KivMarkdownText::verbatim(twoLines, tight));
    const std::unique_ptr<KivMarkdownText> spacedTwo(KivMarkdownText::verbatim(twoLines, spaced));
    EXPECT_NEAR(spacedTwo->heightForWidth(400) - plainTwo->heightForWidth(400), 2.5, 1.0);
}

// The body size has to be handed down through quotes, list items and details cards to the text
// inside them. The third-level heading stays at 13 and the code at 11 although the document asks
// for 16.
TEST(KivMarkdownViewTest, BodySizeReachesNestedTextWhileHeadingsAndCodeKeepTheirSizes)
{
    const QString text = QStringLiteral("### Third\n\nBody\n\n> quoted\n\n- item\n\n<details><summary>S</summary>\ninside\n</details>\n\n```\ncode\n```");
    ShownDocument document(text, false, 16);
    const auto pointSizeOf = [](const KivMarkdownText *text) { return text->style().font.pointSizeF(); };
    // Expected sizes go through KivType as well, so the comparison holds whatever point size
    // KivType makes of a given number.
    const double body16 = KivType::body(16).pointSizeF();
    EXPECT_DOUBLE_EQ(pointSizeOf(document.content<KivMarkdownHeading>(0)->text()), KivType::body(13).pointSizeF());
    EXPECT_DOUBLE_EQ(pointSizeOf(document.content<KivMarkdownText>(1)), body16);
    auto *quote = document.content<KivMarkdownQuote>(2);
    EXPECT_DOUBLE_EQ(pointSizeOf(qobject_cast<KivMarkdownText *>(quote->blocks()->row(0)->content())), body16);
    EXPECT_DOUBLE_EQ(pointSizeOf(document.content<KivMarkdownList>(3)->row(0)->text()), body16);
    auto *details = document.content<KivMarkdownDetails>(4);
    EXPECT_DOUBLE_EQ(pointSizeOf(qobject_cast<KivMarkdownText *>(details->blocks()->row(0)->content())), body16);
    EXPECT_DOUBLE_EQ(pointSizeOf(document.content<KivMarkdownCodeBox>(5)->text()), KivType::mono(11).pointSizeF());
}

TEST(KivMarkdownViewTest, QuotedTextIsMutedAndDimmedTextInsideAQuoteIsTheMutedSecondary)
{
    ShownDocument document(QStringLiteral("> plain\n> ### third\n> > inner"));
    // The palette is set on the outermost view and has to reach the quote, which then derives a
    // muted palette for its own blocks from the appearance. Events are processed before the result
    // is read.
    document.view.setPalette(kivQtPalette(KivAppearance::light));
    QApplication::processEvents();
    auto *quote = document.content<KivMarkdownQuote>(0);
    ASSERT_NE(quote, nullptr);
    const QColor muted = KivPalette::muted.resolved(KivAppearance::light);
    const QPalette quoted = quote->blocks()->palette();
    EXPECT_EQ(quoted.color(QPalette::WindowText), muted);
    // rgb() leaves the alpha out, so the colour is compared here and the transparency on the next
    // line: secondary text in a quote is the same muted colour, only fainter.
    EXPECT_EQ(quoted.color(QPalette::PlaceholderText).rgb(), muted.rgb());
    EXPECT_LT(quoted.color(QPalette::PlaceholderText).alphaF(), 1);
    auto *heading = qobject_cast<KivMarkdownHeading *>(quote->blocks()->row(1)->content());
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text()->style().tone, KivMarkdownText::Tone::secondary);
    auto *inner = qobject_cast<KivMarkdownQuote *>(quote->blocks()->row(2)->content());
    ASSERT_NE(inner, nullptr);
    // The inner quote's bar starts ten pixels to the right of the outer bar, so subtracting the
    // bar's width and the ten must leave nothing.
    EXPECT_EQ(rectIn(inner->bar(), quote).left() - quote->bar()->width() - 10, 0);

    // The muted colour follows the appearance.
    document.view.setPalette(kivQtPalette(KivAppearance::dark));
    QApplication::processEvents();
    EXPECT_EQ(quote->blocks()->palette().color(QPalette::WindowText), KivPalette::muted.resolved(KivAppearance::dark));
}

TEST(KivMarkdownViewTest, CodeBoxesShowTheirTextAsTypedAndScrollLongLinesSideways)
{
    // The start of the line would become bold text, a link and inline code if it were parsed, and
    // the 200 letters after it make it wider than the pane.
    const QString longLine = QStringLiteral("**not bold** [not a link](x) `tick` ") + QString(200, QLatin1Char('x'));
    ShownDocument document(QStringLiteral("```\n") + longLine + QStringLiteral("\n```\n\n```\n```"));
    auto *box = document.content<KivMarkdownCodeBox>(0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text()->document()->toPlainText(), longLine);
    EXPECT_EQ(box->width(), kWidth);
    auto *scroller = box->findChild<KivMarkdownSideScroller *>();
    ASSERT_NE(scroller, nullptr);
    // A maximum above zero means the text is wider than the viewport and was not wrapped. The bar
    // itself stays hidden although it does the scrolling.
    EXPECT_GT(scroller->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());

    auto *empty = document.content<KivMarkdownCodeBox>(1);
    ASSERT_NE(empty, nullptr);
    // With no text the box still has its padding above and below and at least one pixel between
    // them, so it does not collapse.
    EXPECT_GE(empty->height(), 2 * KivMarkdownCodeBox::kPadding + 1);
}

TEST(KivMarkdownViewTest, CodeBoxesPassUpAndDownWheelTurnsOnAndScrollOnSidewaysTurns)
{
    ShownDocument document(QStringLiteral("```\n") + QString(300, QLatin1Char('y')) + QStringLiteral("\n```"));
    auto *box = document.content<KivMarkdownCodeBox>(0);
    ASSERT_NE(box, nullptr);
    auto *scroller = box->findChild<KivMarkdownSideScroller *>();
    ASSERT_NE(scroller, nullptr);
    // The event is built by hand with an empty pixel delta, so the angle delta decides the
    // direction; 120 is one notch of a wheel. It goes to the viewport, where a scroll area
    // receives its wheel events, and the result tells whether it was taken.
    const auto turn = [scroller](QPoint delta) {
        const QPointF inside(20, 10);
        QWheelEvent wheel(inside, scroller->viewport()->mapToGlobal(inside), QPoint(), delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroller->viewport(), &wheel);
        return wheel.isAccepted();
    };
    // Left unaccepted, an up-and-down turn goes on to the page that scrolls the document.
    EXPECT_FALSE(turn(QPoint(0, -120)));
    // Qt can turn a vertical wheel into sideways scrolling where there is just a horizontal range.
    // The value staying at 0 shows that this does not happen here.
    EXPECT_EQ(scroller->horizontalScrollBar()->value(), 0);
    // A negative sideways delta moves towards the end of the line, so the value rises from 0.
    turn(QPoint(-120, 0));
    EXPECT_GT(scroller->horizontalScrollBar()->value(), 0);
}

// With the header gone two rows remain. The asterisks that marked a key are taken out of its text
// and its weight is normal: the secondary tone sets it apart from the value, which inherits its
// colour.
TEST(KivMarkdownTableTest, KeyValueTablesDropTheHeaderAndShadeTheirKeys)
{
    ShownDocument document(QStringLiteral("| Key | Value |\n|---|---|\n| **Host** | 127.0.0.1 |\n| **Port** | 8791 |"));
    auto *table = document.content<KivMarkdownTable>(0);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isKeyValue());
    KivMarkdownTableGrid *grid = table->grid();
    ASSERT_EQ(grid->rowCount(), 2);
    ASSERT_EQ(grid->columnCount(), 2);
    KivMarkdownText *key = grid->cellText(0, 0);
    EXPECT_EQ(key->text(), QStringLiteral("Host"));
    EXPECT_EQ(key->style().tone, KivMarkdownText::Tone::secondary);
    EXPECT_EQ(key->style().font.weight(), QFont::Normal);
    EXPECT_EQ(grid->cellText(0, 1)->style().tone, KivMarkdownText::Tone::inherited);
    EXPECT_DOUBLE_EQ(key->style().font.pointSizeF(), KivType::body(12).pointSizeF());
    const QMargins padding = key->contentsMargins();
    // Left, top, right and bottom: the padding is part of the text view itself, so a cell's size
    // includes it.
    EXPECT_EQ(padding, QMargins(12, 5, 12, 5));
}

// The header has two cells, one row three and the other one, so the grid becomes three by three.
// The missing cells are real views with empty text, the one in the header row still marked as
// header.
TEST(KivMarkdownTableTest, GridTablesKeepAHeaderRowAndStayRectangular)
{
    ShownDocument document(QStringLiteral("| A | B |\n|---|---|\n| 1 | 2 | 3 |\n| 4 |"));
    auto *table = document.content<KivMarkdownTable>(0);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->isKeyValue());
    KivMarkdownTableGrid *grid = table->grid();
    ASSERT_EQ(grid->rowCount(), 3);
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->cellText(0, 0)->style().font.weight(), QFont::DemiBold);
    EXPECT_TRUE(grid->cell(0, 2).header);
    EXPECT_EQ(grid->cellText(0, 2)->text(), QString());
    EXPECT_EQ(grid->cellText(2, 2)->text(), QString());
    // Empty cells keep their padding, so every cell of a column is as wide as the column.
    EXPECT_EQ(grid->cellText(2, 2)->width(), grid->cellText(1, 2)->width());
    EXPECT_EQ(grid->cellText(2, 2)->height(), grid->cellText(1, 2)->height());
}

TEST(KivMarkdownTableTest, WideTablesKeepTheirNaturalWidthAndScrollSideways)
{
    const QString wideCell(120, QLatin1Char('w'));
    ShownDocument document(QStringLiteral("| Head | Other |\n|---|---|\n| ") + wideCell + QStringLiteral(" | x |\n| narrow | y |"));
    auto *table = document.content<KivMarkdownTable>(0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->width(), kWidth);
    EXPECT_GT(table->grid()->width(), kWidth);
    // The wide cell would be several lines high if it wrapped. Its row being as high as the narrow
    // one shows that the text stays on one line and the table grows sideways.
    EXPECT_EQ(table->grid()->cellText(1, 0)->height(), table->grid()->cellText(2, 0)->height());
    auto *scroller = table->findChild<KivMarkdownSideScroller *>();
    EXPECT_GT(scroller->horizontalScrollBar()->maximum(), 0);

    ShownDocument narrow(QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |"));
    auto *small = narrow.content<KivMarkdownTable>(0);
    // A small table is not stretched to the pane: it keeps its natural width at the left edge.
    EXPECT_LT(small->grid()->width(), kWidth / 2);
    EXPECT_EQ(small->grid()->x(), 0);
}

// The numbers typed in the source are ignored. The third item is written "8." and shown as "3.",
// because its position counts, and the two task items before it use up 1 and 2.
TEST(KivMarkdownListTest, NumbersCountPositionsAndTaskItemsShowBoxes)
{
    ShownDocument document(QStringLiteral("3. [x] done\n7. [ ] open\n8. third\n9. four\n10. five\n11. six\n12. seven\n"
                                          "13. eight\n14. nine\n15. ten"));
    auto *list = document.content<KivMarkdownList>(0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 10);
    auto *ticked = qobject_cast<KivMarkdownTaskBox *>(list->row(0)->marker());
    auto *open = qobject_cast<KivMarkdownTaskBox *>(list->row(1)->marker());
    ASSERT_TRUE(ticked && open);
    EXPECT_TRUE(ticked->isTicked());
    EXPECT_FALSE(open->isTicked());
    // A ticked item keeps the same font as an open one, so nothing such as a strike-through is
    // added to finished tasks.
    EXPECT_EQ(list->row(0)->text()->style().font, list->row(1)->text()->style().font);
    for (int index = 2; index < 10; ++index) {
        auto *number = qobject_cast<KivMarkdownMarkerText *>(list->row(index)->marker());
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text(), QString::number(index + 1) + QLatin1Char('.'));
    }
    const int ninthText = rectIn(list->row(8)->text(), list).left();
    const int tenthText = rectIn(list->row(9)->text(), list).left();
    // The marker column of a row starts at a minimum width. "9." fits in it, while "10." needs
    // more and pushes its own text to the right, so the texts of one list need not line up.
    EXPECT_GT(tenthText, ninthText);
    EXPECT_EQ(list->row(8)->marker()->width(), KivMarkdownRules::kNumberMarkerMinimumWidth);
}

// Both baselines are worked out in the coordinates of the row: the top of the widget, plus its
// padding where it is a marker, plus the baseline within it. A pixel of tolerance allows for
// rounding to whole positions.
TEST(KivMarkdownListTest, MarkersSitOnTheFirstBaselineOfTheirText)
{
    ShownDocument document(QStringLiteral("- bullet\n- [x] task\n\n1. number"));
    for (qsizetype block = 0; block < document.view.blocks()->count(); ++block) {
        auto *list = document.content<KivMarkdownList>(block);
        ASSERT_NE(list, nullptr);
        for (qsizetype index = 0; index < list->count(); ++index) {
            KivMarkdownListItemRow *row = list->row(index);
            const double textBaseline = rectIn(row->text(), row).top() + row->text()->firstBaseline();
            double markerBaseline = 0;
            // A number or bullet is text with a baseline from its font; a task box is drawn and
            // has a fixed one, so the two are computed differently.
            if (auto *text = qobject_cast<KivMarkdownMarkerText *>(row->marker())) {
                markerBaseline = row->marker()->y() + text->contentsMargins().top() + text->baseline();
            } else {
                markerBaseline = row->marker()->y() + row->marker()->contentsMargins().top() + KivMarkdownTaskBox::baseline();
            }
            EXPECT_NEAR(markerBaseline, textBaseline, 1.0) << "block " << block << " item " << index;
        }
    }
}

// Nested blocks are a column of their own that starts where the item's text starts, not at its
// marker. An item with nothing nested has no column at all, so children() must be checked for
// null.
TEST(KivMarkdownListTest, NestedBlocksLineUpWithTheItemTextFourPointsBelowIt)
{
    ShownDocument document(QStringLiteral("1. parent\n   - child\n     1. grandchild\n2. no children"));
    auto *list = document.content<KivMarkdownList>(0);
    ASSERT_NE(list, nullptr);
    KivMarkdownListItemRow *parent = list->row(0);
    ASSERT_NE(parent->children(), nullptr);
    EXPECT_EQ(list->row(1)->children(), nullptr);
    const QRect parentText = rectIn(parent->text(), list);
    const QRect children = rectIn(parent->children(), list);
    EXPECT_EQ(children.left(), parentText.left());
    EXPECT_EQ(children.top() - parentText.bottom() - 1, 4);

    auto *nested = qobject_cast<KivMarkdownList *>(parent->children()->row(0)->content());
    ASSERT_NE(nested, nullptr);
    // A nested list adds its own leading padding inside that column, so its marker sits that much
    // to the right of the parent's text.
    EXPECT_EQ(rectIn(nested->row(0)->marker(), list).left(), parentText.left() + KivMarkdownList::kLeadingPadding);
    auto *deeper = qobject_cast<KivMarkdownList *>(nested->row(0)->children()->row(0)->content());
    ASSERT_NE(deeper, nullptr);
    EXPECT_EQ(qobject_cast<KivMarkdownMarkerText *>(deeper->row(0)->marker())->text(), QStringLiteral("1."));
}

TEST(KivMarkdownDetailsTest, CardsStartOpenAndTheSummaryRowFoldsThem)
{
    // With motion reduced the chevron jumps to its final angle, so the angles can be checked right
    // after a click. The guard comes before the document so that it is still in force when the
    // views are destroyed.
    ReducedMotion reduced;
    ShownDocument document(QStringLiteral("<details><summary>Notes</summary>\n[Ann]: hi\n[Bo]: yes\n</details>"));
    auto *details = document.content<KivMarkdownDetails>(0);
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isExpanded());
    EXPECT_EQ(details->summaryRow()->chevron()->degrees(), 90);
    EXPECT_TRUE(details->blocks()->isVisible());
    EXPECT_EQ(details->summaryRow()->trailing(), QStringLiteral("2 lines \u00B7 2 speakers"));
    const int openHeight = details->height();

    // The click lands five pixels from the right edge, away from the chevron and the title,
    // because the whole row has to fold the card.
    QTest::mouseClick(details->summaryRow(), Qt::LeftButton, {}, QPoint(details->summaryRow()->width() - 5, 5));
    document.show();
    EXPECT_FALSE(details->isExpanded());
    EXPECT_EQ(details->summaryRow()->chevron()->degrees(), 0);
    EXPECT_FALSE(details->blocks()->isVisible());
    EXPECT_FALSE(details->divider()->isVisible());
    // Folded, the card is exactly as high as its summary row: the divider and the body are hidden
    // and leave no spacing behind.
    EXPECT_EQ(details->height(), details->summaryRow()->height());
    EXPECT_LT(details->height(), openHeight);

    QTest::keyClick(details->summaryRow(), Qt::Key_Space);
    document.show();
    EXPECT_TRUE(details->isExpanded());
    EXPECT_TRUE(details->blocks()->isVisible());
}

TEST(KivMarkdownDetailsTest, TheChevronTurnsOverAShortAnimation)
{
    // This test needs the animation, so it turns reduced motion off and restores the setting in
    // its last line. The checks in between are EXPECTs, which do not return early; an ASSERT would
    // skip the restore.
    const bool before = KivMotion::reduceMotion();
    KivMotion::setReduceMotion(false);
    KivMarkdownDetails details(QStringLiteral("Notes"), {KivMarkdownBlock::paragraph(QStringLiteral("body"))}, 12.5);
    details.show();
    details.toggle();
    EXPECT_FALSE(details.isExpanded());
    // The card counts as folded at once while the chevron is still on its way from 90, which
    // separates the state from the animation. The wait below allows up to two seconds for the
    // angle to reach 0.
    EXPECT_GT(details.summaryRow()->chevron()->degrees(), 0);
    EXPECT_TRUE(processEventsUntil([&details] { return details.summaryRow()->chevron()->degrees() == 0; }, 2000));
    KivMotion::setReduceMotion(before);
}

// Without text the heading still takes up the height of a line, keeps the level 2 padding of 10
// and has its underline, so the layout does not jump when text arrives.
TEST(KivMarkdownBlockViewTest, AnEmptyHeadingKeepsItsPaddingAndItsLine)
{
    KivMarkdownBlockView view(KivMarkdownBlock::heading(2, QString()));
    auto *heading = qobject_cast<KivMarkdownHeading *>(view.content());
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->layout()->contentsMargins().top(), 10);
    EXPECT_NE(heading->underline(), nullptr);
    EXPECT_GT(heading->text()->heightForWidth(200), 0);
}

TEST(KivMarkdownDetailsTest, ACardKeepsTheReadersChoiceWhileItsContentGrows)
{
    ReducedMotion reduced;
    ShownDocument document(QStringLiteral("Intro\n\n<details><summary>Live</summary>\n[Ann]: one\n</details>"));
    auto *details = document.content<KivMarkdownDetails>(1);
    ASSERT_NE(details, nullptr);
    KivMarkdownBlockView *intro = document.row(0);
    // The card is folded before the text changes, as a fold that survives shows that the view was
    // kept and not built anew in its open state.
    details->toggle();

    document.view.setText(QStringLiteral("Intro\n\n<details><summary>Live</summary>\n[Ann]: one\n[Bo]: two\n</details>"));
    document.show();
    // The pointers are compared, not the contents: the unchanged paragraph and the grown card must
    // be the very same objects as before, while the count in the summary row has followed the new
    // text.
    EXPECT_EQ(document.row(0), intro);
    EXPECT_EQ(document.content<KivMarkdownDetails>(1), details);
    EXPECT_FALSE(details->isExpanded());
    EXPECT_EQ(details->summaryRow()->trailing(), QStringLiteral("2 lines \u00B7 2 speakers"));

    // A card that leaves the document and comes back starts open again.
    document.view.setText(QStringLiteral("Intro\n\nNo card now."));
    // The card's place was taken by a paragraph in between, so its old view is gone and this text
    // builds a new one. The pointer from above must not be used from here on; the card is looked
    // up again.
    document.view.setText(QStringLiteral("Intro\n\n<details><summary>Live</summary>\n[Ann]: one\n</details>"));
    document.show();
    EXPECT_TRUE(document.content<KivMarkdownDetails>(1)->isExpanded());
}

TEST(KivMarkdownDetailsTest, AnEmptyCardShowsItsDividerAndInsetArea)
{
    ShownDocument document(QStringLiteral("<details><summary></summary>\n</details>"));
    auto *details = document.content<KivMarkdownDetails>(0);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->summaryRow()->title(), QString());
    EXPECT_TRUE(details->divider()->isVisible());
    // With no blocks inside, the open card is the summary row, a divider of one pixel and the
    // padding above and below the empty body.
    EXPECT_EQ(details->height(), details->summaryRow()->height() + 1 + 2 * KivMarkdownDetails::kBodyPaddingY);
}

TEST(KivMarkdownSpeakerLinesTest, LabelsAreColouredByWhetherTheyNameSomeoneAndEveryLineGetsARow)
{
    // The second line has a label and no words, and the third a label of 64 letters without a
    // space, which can wrap only in the middle of the word.
    ShownDocument document(QStringLiteral("[Mara]: hello\n[Speaker 2]:\n[") + QString(64, QLatin1Char('L'))
                           + QStringLiteral("]: long label"));
    auto *transcript = document.content<KivMarkdownSpeakerLines>(0);
    ASSERT_NE(transcript, nullptr);
    ASSERT_EQ(transcript->count(), 3);
    EXPECT_EQ(transcript->label(0)->style().tone, KivMarkdownText::Tone::accent);
    // "Speaker 2" names no one by the rule for unnamed labels, so it is muted, while a real name
    // takes the accent colour.
    EXPECT_EQ(transcript->label(1)->style().tone, KivMarkdownText::Tone::muted);
    EXPECT_EQ(transcript->text(1)->text(), QString());
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(transcript->label(row)->width(), KivMarkdownSpeakerLines::kLabelWidth);
        // The text column starts at a fixed place in all three rows, however long the label is, so
        // the spoken lines stay aligned.
        EXPECT_EQ(transcript->text(row)->x(), KivMarkdownSpeakerLines::kLabelWidth + KivMarkdownSpeakerLines::kColumnSpacing);
    }
    // The long label wraps inside its column and its row grows with it.
    EXPECT_GT(transcript->label(2)->height(), 2 * transcript->label(0)->height());
    EXPECT_GE(transcript->text(2)->y(), transcript->label(2)->y());
}

TEST(KivMarkdownLinkTest, ClickingALinkAnywhereReportsItOnceThroughTheDocument)
{
    ShownDocument document(QStringLiteral("See [the page](https://example.invalid/a).\n\n> - item with [inner](kiv://inner)"));
    // The spy listens to the outermost view alone. A link in a list item inside a quote has to be
    // passed up through each level to get here, and a level that reported it twice would show up
    // in the count.
    QSignalSpy links(&document.view, &KivMarkdownView::linkActivated);

    auto *paragraph = document.content<KivMarkdownText>(0);
    const QPoint onLink = linkPoint(paragraph);
    ASSERT_GE(onLink.x(), 0);
    QTest::mouseClick(paragraph, Qt::LeftButton, {}, onLink);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.at(0).at(0).toString(), QStringLiteral("https://example.invalid/a"));

    auto *quote = document.content<KivMarkdownQuote>(1);
    auto *list = qobject_cast<KivMarkdownList *>(quote->blocks()->row(0)->content());
    ASSERT_NE(list, nullptr);
    const QPoint onInner = linkPoint(list->row(0)->text());
    ASSERT_GE(onInner.x(), 0);
    QTest::mouseClick(list->row(0)->text(), Qt::LeftButton, {}, onInner);
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links.at(1).at(0).toString(), QStringLiteral("kiv://inner"));

    // Dragging across a link selects text and opens nothing.
    QTest::mousePress(paragraph, Qt::LeftButton, {}, onLink);
    // The move event names no button of its own but carries the left one as held down, which is
    // what makes it a drag. The release then happens 30 pixels away from the press.
    QMouseEvent drag(QEvent::MouseMove, QPointF(onLink + QPoint(30, 0)), paragraph->mapToGlobal(QPointF(onLink + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(paragraph, &drag);
    QTest::mouseRelease(paragraph, Qt::LeftButton, {}, onLink + QPoint(30, 0));
    // The count is still two, since a release that ends a selection is not a click on the link.
    EXPECT_EQ(links.size(), 2);
    EXPECT_FALSE(paragraph->selectedText().isEmpty());
}

// Selecting and copying work on the text as shown, so the asterisks and backticks of the source do
// not reach the clipboard.
TEST(KivMarkdownTextTest, SelectionCopiesTheVisibleTextWithoutMarkup)
{
    ShownDocument document(QStringLiteral("Some **bold** and `code` text."));
    auto *paragraph = document.content<KivMarkdownText>(0);
    ASSERT_NE(paragraph, nullptr);
    paragraph->setFocus();
    QTest::keyClick(paragraph, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(paragraph->selectedText(), QStringLiteral("Some bold and code text."));
    QTest::keyClick(paragraph, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Some bold and code text."));
    paragraph->clearSelection();
    EXPECT_TRUE(paragraph->selectedText().isEmpty());
}

TEST(KivMarkdownTextTest, RunColoursFollowTheAppearance)
{
    ShownDocument document(QStringLiteral("A [link](x) and `[Ann]`."));
    auto *paragraph = document.content<KivMarkdownText>(0);
    ASSERT_NE(paragraph, nullptr);
    // Collects the colours of the runs that set one themselves. It walks the first text block,
    // which is enough for a single paragraph; the plain words in between have no colour of their
    // own and are passed over.
    const auto accentColours = [paragraph] {
        QList<QColor> colours;
        for (auto fragment = paragraph->document()->begin().begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.hasProperty(QTextFormat::ForegroundBrush)) {
                colours.append(format.foreground().color());
            }
        }
        return colours;
    };
    // Whatever appearance the view starts in, the step from dark to light is a real change, so
    // colours fixed when the text was built would fail.
    for (const KivAppearance appearance : {KivAppearance::dark, KivAppearance::light}) {
        document.view.setPalette(kivQtPalette(appearance));
        QApplication::processEvents();
        const QList<QColor> colours = accentColours();
        // The link and the bracketed name in backticks are the two coloured runs. The count is
        // asserted because an empty list would pass the loop below without checking anything.
        ASSERT_EQ(colours.size(), 2);
        for (const QColor &colour : colours) {
            EXPECT_EQ(colour, KivPalette::accent.resolved(appearance));
        }
    }
}

} // namespace

// setMarks takes a function rather than a fixed list, because the colours depend on the
// appearance: it is called when set and again after a palette change. The ranges are laid over the
// text as formats, and a range that does not fit is dropped whole, not shortened.
TEST(KivMarkdownTextMarks, marksAreLaidOverTheTextAskedForAgainWithTheAppearanceAndNeverOutsideIt)
{
    KivMarkdownText::Style style;
    style.font = KivType::body(13);
    std::unique_ptr<KivMarkdownText> shown(KivMarkdownText::verbatim(QStringLiteral("one road\ntwo"), style));
    KivMarkdownText &text = *shown;
    QList<KivAppearance> asked;
    // The text has 12 characters, counting the line break. The range at 4 with length 4 covers
    // "road"; the one at 10 with length 9 would end at 19.
    text.setMarks([&asked](KivAppearance appearance) {
        asked.append(appearance);
        QTextCharFormat marked;
        marked.setBackground(appearance == KivAppearance::dark ? QColor(Qt::yellow) : QColor(Qt::red));
        // The second range runs past the end and is left out.
        return QList<QTextLayout::FormatRange>{{4, 4, marked}, {10, 9, marked}};
    });
    // A cursor reports the format of the character before it, so position 5 reads the first letter
    // of "road" and position 11 the first character of the dropped range. The cast is needed
    // because a cursor takes a non-const document; nothing is written through it.
    const auto backgroundAt = [&text](int position) {
        QTextCursor cursor(const_cast<QTextDocument *>(text.document()));
        cursor.setPosition(position);
        return cursor.charFormat().background();
    };
    EXPECT_EQ(backgroundAt(5).color(), QColor(Qt::red));
    EXPECT_EQ(backgroundAt(11).style(), Qt::NoBrush);
    text.setPalette(kivQtPalette(KivAppearance::dark));
    // No events are processed in between, so the marks must have been asked for and replaced by
    // the time setPalette returns.
    EXPECT_EQ(asked.last(), KivAppearance::dark);
    EXPECT_EQ(backgroundAt(5).color(), QColor(Qt::yellow));
    EXPECT_EQ(text.text(), QStringLiteral("one road\ntwo"));
}
