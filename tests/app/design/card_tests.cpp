// Row cards, fields, stats and the "NEW" pill: looks, hover, clicks and fonts.
#include "design/buttons/kiv_new_pill.h"
#include "design/cards/kiv_row_card.h"
#include "design/cards/kiv_stat.h"
#include "design/fields/kiv_field.h"
#include "design/look/kiv_motion.h"

#include <QEnterEvent>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Delivers the enter event directly, so hover is tested without moving a real pointer. sendEvent
// returns only after the widget has handled it, so the state can be read on the next line.
void enter(QWidget *widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &event);
}

// A leave event carries no position, so a plain QEvent of that type is enough.
void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

TEST(KivRowCardTest, LooksAtRestAndHovered)
{
    const KivRowCardLook rest = kivRowCardLook(0, KivAppearance::light);
    EXPECT_EQ(rest.fill, KivPalette::card.resolved(KivAppearance::light));
    // Only the alpha is checked here: at zero the tint's colour cannot show.
    EXPECT_EQ(rest.tint.alpha(), 0);
    EXPECT_EQ(rest.border, KivPalette::line.resolved(KivAppearance::light));

    const KivRowCardLook hovered = kivRowCardLook(1, KivAppearance::dark);
    // rgb() ignores alpha, so the colour and its strength are compared separately. Rounding alpha
    // to 8 bits moves 0.06 to 15/255, about 0.0588, which the 0.002 tolerance allows.
    EXPECT_EQ(hovered.tint.rgb(), KivPalette::gold.resolved(KivAppearance::dark).rgb());
    EXPECT_NEAR(hovered.tint.alphaF(), 0.06, 0.002);
    EXPECT_EQ(hovered.border.rgb(), KivPalette::gold.resolved(KivAppearance::dark).rgb());
    EXPECT_NEAR(hovered.border.alphaF(), 0.85, 0.002);
}

// Holds the application-wide motion setting for one scope and puts the earlier value back, even
// when a fatal assertion leaves the test early. Without that, one test's setting would leak into
// the next.
class ReduceMotion {
public:
    explicit ReduceMotion(bool reduce) : before_(KivMotion::reduceMotion()) { KivMotion::setReduceMotion(reduce); }
    ~ReduceMotion() { KivMotion::setReduceMotion(before_); }

private:
    bool before_;
};

TEST(KivRowCardTest, FollowsThePointerAndForgetsHoverWhenHidden)
{
    // Declared before the card, so it is destroyed after it and the setting holds for the card's
    // whole life.
    ReduceMotion reduce(true);
    KivRowCard card(new QLabel(QStringLiteral("Weekly planning")));
    card.show();
    QSignalSpy changes(&card, &KivRowCard::hoveredChanged);
    enter(&card);
    EXPECT_TRUE(card.isHovered());
    leave(&card);
    EXPECT_FALSE(card.isHovered());
    enter(&card);
    // No leave event is sent here: hiding alone has to end the hover.
    card.hide();
    EXPECT_FALSE(card.isHovered());
    // One signal for each change: enter, leave, enter again, hide.
    EXPECT_EQ(changes.size(), 4);
}

TEST(KivRowCardTest, AClickInThePaddingReachesTheCard)
{
    KivRowCard card(new QLabel(QStringLiteral("Weekly planning")));
    card.resize(300, 60);
    card.show();
    QSignalSpy clicks(&card, &KivRowCard::clicked);
    // x = 5 lies within the 14-pixel side padding, and y = 30 is halfway down, well away from the
    // rounded corners.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(5, 30));
    EXPECT_EQ(clicks.size(), 1);
    // The label inside does not take clicks either: they reach the card.
    QTest::mouseClick(card.content(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks.size(), 2);
    // Outside the rounded outline, in the very corner, nothing happens.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks.size(), 2);
}

TEST(KivRowCardTest, PadsItsContent)
{
    auto *content = new QLabel(QStringLiteral("Weekly planning"));
    KivRowCard card(content);
    card.resize(300, 80);
    card.show();
    // Lets the pending layout work run before the geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(content->geometry().topLeft(), QPoint(14, 11));
    // QRect::right() is the last pixel inside, one less than left plus width, so a right padding
    // of 14 in 300 gives 285.
    EXPECT_EQ(content->geometry().right(), 300 - 14 - 1);
}

TEST(KivFieldTest, SetsTheBodyFontOnItsContentWhateverTheSurroundingsSet)
{
    QWidget surroundings;
    QFont large = surroundings.font();
    // 30 points is far from the expected size, so a font inherited from the surroundings would be
    // noticed.
    large.setPointSize(30);
    surroundings.setFont(large);
    auto *edit = new QLineEdit(QStringLiteral("Ada"));
    auto *field = kivField(edit);
    field->setParent(&surroundings);
    // QFontInfo reports the font actually matched, so a missing family fails here even if the
    // requested name is right.
    EXPECT_EQ(QFontInfo(edit->font()).family(), QStringLiteral("DM Sans"));
    // 12.5 * 0.75 is 9.375 points.
    EXPECT_DOUBLE_EQ(edit->font().pointSizeF(), 12.5 * 0.75);
    EXPECT_FALSE(edit->hasFrame());
    surroundings.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->geometry().topLeft(), QPoint(10, 7));
}

TEST(KivStatTest, ReadsAsOneElementAndKeepsItsTextsAsGiven)
{
    const KivStat stat(QStringLiteral("14.2 h"), QStringLiteral("recorded"));
    EXPECT_EQ(stat.accessibleName(), QStringLiteral("14.2 h recorded"));
    EXPECT_EQ(stat.label(), QStringLiteral("recorded"));
    // Two lines, 2 points apart, and free to be narrower than its texts (they are cut).
    EXPECT_GT(stat.sizeHint().height(), 18 + 9);
    EXPECT_EQ(stat.minimumSizeHint().width(), 0);
}

TEST(KivNewPillTest, IsPaddedAroundItsWord)
{
    const KivNewPill pill;
    EXPECT_EQ(pill.accessibleName(), QStringLiteral("NEW"));
    const QFontMetricsF metrics(pill.font());
    // The size hint is in whole pixels while the metrics are fractional, hence the tolerance of 1.
    EXPECT_NEAR(pill.sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("NEW")) + 12, 1);
    EXPECT_NEAR(pill.sizeHint().height(), metrics.height() + 4, 1);
    EXPECT_EQ(QFontInfo(pill.font()).weight(), QFont::Bold);
}

} // namespace
