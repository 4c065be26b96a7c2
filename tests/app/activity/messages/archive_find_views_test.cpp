// Find in an archived chat on screen (offscreen): the bar's counter and its wrapping steps, which
// ids a step lands on, "Clear", and the marks of a message block as character formats whose
// colour follows the appearance.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "activity/activity_window_state.h"
#include "activity/messages/archive/chat_find_bar.h"
#include "activity/messages/list/message_block.h"
#include "activity/messages/list/message_marks.h"
#include "activity/sessions/sessions_widgets.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_palette.h"
#include "design/markdown_views/kiv_markdown_text.h"

namespace {

// The backgrounds of the document's runs, as (start, length) of each marked run.
QList<QPair<int, int>> archiveFindMarkedRuns(const QTextDocument* document) {
    // Walks the blocks and their fragments, a fragment being a stretch of text in one format.
    // Positions count from the start of the document, not of the block. Neighbouring marks in the
    // same format may come back as one fragment, so the number of runs is not always the number of
    // marks.
    QList<QPair<int, int>> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().background().style() != Qt::NoBrush)
                runs.append({fragment.position(), fragment.length()});
        }
    return runs;
}

}  // namespace

TEST(ChatFindBarView, theCounterFollowsTheTextAndStepsWrap) {
    ActivityWindowState state;
    // Messages 0, 2 and 5 hold the word; the bar only sees their ids.
    QList<qint64> ids{0, 2, 5};
    // The list is captured by reference, so assigning to ids later in the test changes what the
    // bar gets the next time it asks.
    ChatFindBar bar(state, [&ids] { return ids; });
    QList<qint64> jumps;
    bar.setOnJump([&jumps](qint64 id) { jumps.append(id); });
    bar.show();

    EXPECT_FALSE(bar.counter()->isVisible());
    QTest::keyClicks(bar.field(), QStringLiteral("r"));
    EXPECT_EQ(state.chatQuery, QStringLiteral("r"));
    EXPECT_FALSE(bar.counter()->isVisible()) << "one letter shows no counter";
    QTest::keyClicks(bar.field(), QStringLiteral("o"));
    ASSERT_TRUE(bar.counter()->isVisible());
    EXPECT_EQ(bar.counter()->fullText(), QStringLiteral("1 of 3"));

    // Return steps forward as the next button does: the first match was already current, so this
    // one goes to the second, id 2.
    QTest::keyClick(bar.field(), Qt::Key_Return);
    EXPECT_EQ(bar.counter()->fullText(), QStringLiteral("2 of 3"));
    bar.nextButton()->click();
    EXPECT_EQ(bar.counter()->fullText(), QStringLiteral("3 of 3"));
    bar.nextButton()->click();
    EXPECT_EQ(bar.counter()->fullText(), QStringLiteral("1 of 3")) << "next from the last wraps to the first";
    bar.previousButton()->click();
    EXPECT_EQ(bar.counter()->fullText(), QStringLiteral("3 of 3")) << "previous from the first wraps to the last";
    // A jump carries the message id, not the position in the list: the steps land on positions 1,
    // 2, 0 and 2, which are ids 2, 5, 0 and 5. Typing the text caused no jump.
    EXPECT_EQ(jumps, (QList<qint64>{2, 5, 0, 5}));

    // A shorter list for a new text: the left-over cursor reads as its last match.
    ids = {7};
    QTest::keyClicks(bar.field(), QStringLiteral("a"));
    EXPECT_EQ(bar.counter()->fullText(), QStringLiteral("1 of 1"));
    // The cursor is still 2 from the last step. One step on makes 3, which wraps to 0 in a list of
    // one, and the jump is made even though the counter reads the same.
    bar.nextButton()->click();
    EXPECT_EQ(state.chatMatchCursor, 0);
    EXPECT_EQ(jumps.last(), 7);

    ids.clear();
    QTest::keyClicks(bar.field(), QStringLiteral("x"));
    EXPECT_EQ(bar.counter()->fullText(), QStringLiteral("no matches"));
    EXPECT_FALSE(bar.nextButton()->isEnabled());
    EXPECT_FALSE(bar.previousButton()->isEnabled());
    const qsizetype jumpsBefore = jumps.size();
    QTest::keyClick(bar.field(), Qt::Key_Return);
    EXPECT_EQ(jumps.size(), jumpsBefore) << "Return with no matches does nothing";

    // Clearing has to reset the cursor along with the text, or the next find would start from an
    // old position.
    bar.clearButton()->click();
    EXPECT_TRUE(state.chatQuery.isEmpty());
    EXPECT_EQ(state.chatMatchCursor, 0);
    EXPECT_TRUE(bar.field()->text().isEmpty());
    EXPECT_FALSE(bar.counter()->isVisible());
}

TEST(ChatFindBarView, twoSpacesShowTheControlsAndMatchNothing) {
    ActivityWindowState state;
    // The text is in the state before the bar is built, so the field has to take it over on
    // construction. Two spaces are long enough as typed for the counter to appear.
    state.chatQuery = QStringLiteral("  ");
    ChatFindBar bar(state, [] { return QList<qint64>(); });
    bar.show();
    EXPECT_EQ(bar.field()->text(), QStringLiteral("  "));
    EXPECT_TRUE(bar.counter()->isVisible());
    EXPECT_EQ(bar.counter()->fullText(), QStringLiteral("no matches"));
    EXPECT_FALSE(bar.nextButton()->isEnabled());
}

TEST(MessageBlockView, marksAreBackgroundRunsThatFollowTheQuery) {
    MessageBlock block(QStringLiteral("You"), QStringLiteral("Road, road and ROAD."), QColor(Qt::blue),
                       QStringLiteral(" road "));
    const QTextDocument* document = block.body()->document();
    // The query is trimmed and compared without regard to case. In "Road, road and ROAD." the word
    // starts at 0, 6 and 15, four characters long each time.
    EXPECT_EQ(archiveFindMarkedRuns(document), (QList<QPair<int, int>>{{0, 4}, {6, 4}, {15, 4}}));
    block.setHighlight(QStringLiteral("r"));
    EXPECT_TRUE(archiveFindMarkedRuns(document).isEmpty()) << "one letter marks nothing";
    // The query is looked for as one phrase. The text holds "road" but not "old road", so nothing
    // is marked.
    block.setHighlight(QStringLiteral("old road"));
    EXPECT_TRUE(archiveFindMarkedRuns(document).isEmpty());

    MessageBlock repeated(QStringLiteral("Kiv"), QStringLiteral("aaaa"), QColor(Qt::green), QStringLiteral("aa"));
    // Lengths are added up because the marks at 0 and 2 touch and share a format, so the document
    // may report them as one run of four.
    qsizetype markedLength = 0;
    for (const QPair<int, int>& run : archiveFindMarkedRuns(repeated.body()->document())) markedLength += run.second;
    EXPECT_EQ(markedLength, 4) << "two marks, side by side";
    MessageBlock empty(QStringLiteral("Kiv"), QString(), QColor(Qt::green), QStringLiteral("empty"));
    // The placeholder stands in for a missing text and is not searched, even when the query is a
    // word it contains.
    EXPECT_EQ(empty.body()->text(), QStringLiteral("(empty)"));
    EXPECT_TRUE(archiveFindMarkedRuns(empty.body()->document()).isEmpty());
}

TEST(MessageBlockView, marksTakeTheColourOfTheAppearanceAndBlackText) {
    const QList<QTextLayout::FormatRange> light = messageMarks(QStringLiteral("aaa"), QStringLiteral("aa"), KivAppearance::light);
    // Matches do not overlap: the first takes characters 0 and 1 of "aaa", and the single letter
    // left is too short for another. "aaaa" below gives marks at 0 and 2.
    ASSERT_EQ(light.size(), 1);
    EXPECT_EQ(light.first().start, 0);
    EXPECT_EQ(light.first().length, 2);
    EXPECT_EQ(light.first().format.background().color(), QColor::fromRgbF(1.0f, 0.8f, 0.2f));
    EXPECT_EQ(light.first().format.foreground().color(), QColor(Qt::black));
    const QList<QTextLayout::FormatRange> dark = messageMarks(QStringLiteral("aaaa"), QStringLiteral("aa"), KivAppearance::dark);
    ASSERT_EQ(dark.size(), 2);
    EXPECT_EQ(dark.at(1).start, 2);
    EXPECT_EQ(dark.first().format.background().color(), QColor::fromRgbF(1.0f, 0.85f, 0.3f));

    // The block's marks follow the palette it is drawn in.
    MessageBlock block(QStringLiteral("Kiv"), QStringLiteral("the road"), QColor(Qt::green), QStringLiteral("road"));
    block.setPalette(kivQtPalette(KivAppearance::dark));
    QApplication::processEvents();
    const QTextDocument* document = block.body()->document();
    // QTextCursor takes a document that is not const, hence the cast; the cursor is only used to
    // read a format.
    QTextCursor cursor(const_cast<QTextDocument*>(document));
    // A cursor reports the format of the character before it. In "the road" the mark starts at 4,
    // so position 5 reads the "r", while position 4 would read the unmarked space.
    cursor.setPosition(5);
    EXPECT_EQ(cursor.charFormat().background().color(), messageMarkColor(KivAppearance::dark));
}
