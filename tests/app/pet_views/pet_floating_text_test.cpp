// The speech texts over the pet: wrapped, cut at their line limit with an ellipsis, never markup.
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "design/look/kiv_type.h"
#include "pet/views/text/pet_floating_text.h"

namespace {

// Checks how text is broken into lines for a font, width and limit, and how the floating text
// widget turns such lines into its height. Widths are measured with the same font, so the results
// do not depend on one installed typeface.
TEST(PetFloatingTextTest, TextWrapsAndEndsInAnEllipsisAtItsLineLimit) {
    const QFont font = KivType::body(10);
    const QString longText = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
    // Room for about three words per line means twelve words cannot fit in two lines, which forces
    // the cut.
    const double narrow = QFontMetricsF(font).horizontalAdvance(QStringLiteral("one two three"));
    const QStringList two = PetFloatingTextRules::lines(longText, font, narrow, 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two.last().endsWith(QChar(0x2026)));
    // The ellipsis counts towards the width as well.
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(two.last()), narrow);

    EXPECT_EQ(PetFloatingTextRules::lines(QStringLiteral("Sent."), font, 300, 4), QStringList{"Sent."});
    // Both words would fit in 300, so the break comes from the newline alone.
    EXPECT_EQ(PetFloatingTextRules::lines(QStringLiteral("first\nsecond"), font, 300, 4),
              (QStringList{"first", "second"}));
    EXPECT_TRUE(PetFloatingTextRules::lines(QString(), font, 300, 4).isEmpty());
}

TEST(PetFloatingTextTest, MarkupIsShownAsWrittenAndTheBubbleGrowsWithItsLines) {
    PetFloatingText notice(QStringLiteral("<b>bold</b>"), PetFloatingText::Style::primary,
                           PetFloatingTextRules::noticeLines, PetSize{});
    notice.resize(300, notice.heightForWidth(300));
    EXPECT_EQ(notice.shownLines(), QStringList{"<b>bold</b>"});
    PetFloatingText hint(QStringLiteral("a\nb\nc\nd"), PetFloatingText::Style::secondary,
                         PetFloatingTextRules::hintLines, PetSize{});
    // Four short lines against one make the hint taller at equal width.
    EXPECT_GT(hint.heightForWidth(300), notice.heightForWidth(300));
}

}  // namespace
