// The home page and its cards: entrance, hover and the two heading arrangements.
#include "activity/activity_home.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "activity/activity_motion.h"
#include "design/drawings/kiv_brand.h"
#include "design/drawings/kiv_glyphs.h"
#include "design/drawings/kiv_halftone_plate.h"
#include "design/look/kiv_motion.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace {

// Draws the Activity home page, a scrolling column with a heading above a four-column grid of
// section cards. Pointer events leave a card as signals; the page records the hovered section in
// the window state and then tells every card whether it is the one. Cards store no animation
// values: a change starts a clock, and each paint works out opacity, outline, wipes and colours
// from the time elapsed. A ticker only asks for those repaints. Measuring and painting share the
// heading rule and the spacing constants, so a change to one side needs the same change on the
// other.
constexpr double staggerSeconds = 0.045;
// How long the ticker asks for repaints. The seventh card starts 6 * 0.045 = 0.27 s late and its
// outline ends at 0.27 + 0.14 + 0.6 = 1.01 s, inside this span; longer delays must still fit, or
// the entrance would freeze before its end.
constexpr double entranceSpan = 1.4;
constexpr int horizontalInset = 16;
constexpr int verticalInset = 15;
constexpr int glyphSide = 17;
constexpr int headingGap = 8;
constexpr int stackGap = 8;

QFont titleFont() { return KivType::body(14.5, KivType::Weight::semibold); }
QFont countFont() {
    QFont font = KivType::display(22, KivType::Weight::medium);
    return font;
}
QFont summaryFont() { return KivType::body(11.5); }
// The spacing is a parameter because the unit's letters spread on hover; it is absolute, so it
// does not scale with the font.
QFont unitFont(double spacing) {
    QFont font = KivType::mono(9.5);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// Blends each channel in a straight line, alpha included: from 0.2 to 0.6 at a share of 0.25 gives
// 0.3. Nothing is clamped here, so the share has to lie between 0 and 1.
QColor mix(const QColor& from, const QColor& to, double share) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * share));
}

}  // namespace

ActivityHomeCard::ActivityHomeCard(ActivitySection section, int index, QWidget* parent)
    : KivAbstractButton(parent), section_(section), index_(index), ticker_(new QVariantAnimation(this)),
      plate_(new KivHalftonePlate(false)), strongPlate_(new KivHalftonePlate(true)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(sectionTitle(section));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth only when the policy carries this flag; without it a narrow
    // card would not grow for its wrapped summary.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // One ticker drives every running animation of the card; it stops when they have all ended.
    ticker_->setStartValue(0.0);
    ticker_->setEndValue(1.0);
    ticker_->setDuration(int(entranceSpan * 1000));
    // The ticker's value is ignored; its changes serve as a repaint signal, and the clocks supply
    // the time.
    connect(ticker_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Painting reads this clock before any hover has happened, and the elapsed time of a timer
    // that never started is undefined.
    hoverClock_.start();
}

ActivityHomeCard::~ActivityHomeCard() {
    // The plates are given no parent, being rendered into the card's own painting and not shown as
    // children, so they are deleted by hand.
    delete plate_;
    delete strongPlate_;
}

void ActivityHomeCard::setHomeMetric(const ActivityHomeMetric& metric) {
    if (metric == metric_) return;
    metric_ = metric;
    // A longer count can push the heading onto two rows, which changes the card's height, so the
    // layout has to ask again.
    updateGeometry();
    update();
}

void ActivityHomeCard::setPainted(bool painted, bool reduceMotion) {
    // Stored ahead of the early return, so a changed motion setting takes hold even when the
    // painted state stays the same.
    reduceMotion_ = reduceMotion;
    if (painted == painted_) return;
    painted_ = painted;
    entranceClock_.start();
    if (!reduceMotion) tick();
    // With reduced motion no ticker runs, and this single repaint shows the final state.
    update();
}

void ActivityHomeCard::setHovered(bool hovered, bool reduceMotion) {
    reduceMotion_ = reduceMotion;
    if (hovered == hovered_) return;
    hovered_ = hovered;
    // Entering and leaving share this clock, so each change counts from zero.
    hoverClock_.restart();
    if (!reduceMotion) tick();
    update();
}

void ActivityHomeCard::tick() {
    // start() does nothing on a running animation. Stopping first gives a hover that begins during
    // the entrance a full span of repaints.
    ticker_->stop();
    ticker_->start();
}

double ActivityHomeCard::entranceSeconds() const {
    // A time far beyond every duration, which puts the curves at their end.
    if (reduceMotion_) return 1e6;
    if (!painted_) return 0;
    return entranceClock_.elapsed() / 1000.0;
}

double ActivityHomeCard::hoverSeconds() const { return reduceMotion_ ? 1e6 : hoverClock_.elapsed() / 1000.0; }

double ActivityHomeCard::entranceOpacity() const {
    if (reduceMotion_) return 1;
    if (!painted_) return 0;
    // Card 3 at 0.2 s is 0.2 - 0.135 = 0.065 s into its spring. The clamp keeps the result a valid
    // opacity whatever the spring returns.
    return std::clamp(activitySpringProgress(entranceSeconds() - index_ * staggerSeconds, 0.42, 0.88), 0.0, 1.0);
}

double ActivityHomeCard::glyphTrim() const {
    if (reduceMotion_) return 1;
    if (!painted_) return 0;
    // The outline waits 0.14 s after its card's turn and takes 0.6 s: for card 2 at 0.53 s the
    // input is (0.53 - 0.09 - 0.14) / 0.6 = 0.5.
    return activityDrawCurve((entranceSeconds() - index_ * staggerSeconds - 0.14) / 0.6);
}

double ActivityHomeCard::hoverShare() const {
    const double eased = activityEaseOut(hoverSeconds(), 0.18);
    // Leaving runs the same curve backwards. Under reduced motion the elapsed time is huge, so the
    // share goes straight to 1 or 0.
    return hovered_ ? eased : 1 - eased;
}

// At a width of 200 the inner width is 168. A title of 80 and a count of 40 need 17 + 8 + 80 + 8 +
// 40 = 153 and share the row; a title of 100 needs 173 and does not.
bool ActivityHomeCard::headingFitsOneRow(int width) const {
    const int inner = width - 2 * horizontalInset;
    const int needed = glyphSide + headingGap + QFontMetrics(titleFont()).horizontalAdvance(sectionTitle(section_)) +
                       headingGap + QFontMetrics(countFont()).horizontalAdvance(metric_.count);
    return needed <= inner;
}

int ActivityHomeCard::contentHeight(int width) const {
    const QFontMetrics count(countFont());
    const QFontMetrics title(titleFont());
    const int heading = headingFitsOneRow(width) ? std::max(count.height(), title.height())
                                                 : title.height() + 4 + count.height();
    // A card 32 wide or narrower would leave no room for text, so at least one pixel is kept for
    // the wrapping.
    const int inner = std::max(1, width - 2 * horizontalInset);
    // The rectangle is far taller than the summary needs, so the width alone decides the wrapping
    // and the result's height is that of the wrapped lines.
    const QRect summary = QFontMetrics(summaryFont())
                              .boundingRect(QRect(0, 0, inner, 10000), Qt::TextWordWrap, sectionSummary(section_));
    const int unit = QFontMetrics(unitFont(0.6)).height();
    // Sums the parts in the order they are painted: a heading of 27, a summary of 28 and a unit of
    // 12 give 30 + 27 + 8 + 28 + 8 + 12 = 113.
    return verticalInset * 2 + heading + stackGap + summary.height() + stackGap + unit;
}

int ActivityHomeCard::heightForWidth(int width) const { return std::max(minimumCardHeight, contentHeight(width)); }
QSize ActivityHomeCard::sizeHint() const { return {200, heightForWidth(200)}; }
QSize ActivityHomeCard::minimumSizeHint() const { return {60, minimumCardHeight}; }

void ActivityHomeCard::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // The card does not light itself. The page receives this, updates the shared state and calls
    // setHovered back.
    emit pointerEntered(section_);
}

void ActivityHomeCard::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    emit pointerLeft(section_);
}

// Clicks in the square corners outside the rounded outline do not count as hits.
bool ActivityHomeCard::hitButton(const QPoint& position) const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    return shape.contains(position);
}

void ActivityHomeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Read once, so the staggered elements of one paint agree on the moment.
    const double seconds = hoverSeconds();
    // Entering lights the frame first, then glyph, title, count and unit; leaving returns at once,
    // except the frame and the plate, which ease back.
    auto element = [&](double delay, double duration) {
        return hovered_ ? activityEaseOut(seconds, duration, delay) : 0.0;
    };
    const double frame = hoverShare();
    const double plate = hovered_ ? activityEaseOut(seconds, 0.26) : 1 - activityEaseOut(seconds, 0.26);
    const double glyphLit = element(0.04, 0.18);
    const double titleLit = element(0.07, 0.18);
    const double countLit = element(0.1, 0.18);
    const double unitLit = element(0.13, 0.24);

    painter.setOpacity(entranceOpacity());
    // The card starts 9 lower and rises as it fades in; a full hover lifts it by 1 more.
    painter.translate(0, 9 * (1 - entranceOpacity()) - frame);
    // The top edge at 1.5 leaves room for the hover: lifted by 1 it lies at 0.5, and half of the
    // one-wide outline brings it to 0, still inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 1.5, -0.5, -1.5);
    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius, cornerRadius);

    if (frame > 0) {
        // A soft shadow: rings of fading black under the card, 4 points down.
        painter.setPen(Qt::NoPen);
        // The rings overlap, so the darkness builds up towards the card: where all nine lie on top
        // of each other the black adds up, while the outermost edge has one faint layer.
        for (int ring = 9; ring >= 1; --ring) {
            QPainterPath halo;
            halo.addRoundedRect(card.adjusted(-ring / 2.0, -ring / 2.0 + 4, ring / 2.0, ring / 2.0 + 4),
                                cornerRadius + ring / 2.0, cornerRadius + ring / 2.0);
            painter.setBrush(QColor(0, 0, 0, int(255 * 0.16 * frame / 9)));
            painter.drawPath(halo);
        }
    }
    painter.save();
    // Keeps the rectangular plates from showing in the rounded corners.
    painter.setClipPath(shape);
    painter.fillPath(shape, KivPalette::card.resolved(this));
    const QSize plateSize = card.size().toSize();
    // No layout manages the plates, so they take the card's size at each paint.
    plate_->resize(plateSize);
    strongPlate_->resize(plateSize);
    const double opacity = painter.opacity();
    // Crossfades the two plates on top of the entrance fade: at an opacity of 0.5 and a plate
    // share of 0.25 they are drawn at 0.375 and 0.125.
    painter.setOpacity(opacity * (1 - plate));
    // Without the window background flag the plate does not fill its own background over the card
    // colour.
    plate_->render(&painter, card.topLeft().toPoint(), QRegion(), QWidget::DrawChildren);
    painter.setOpacity(opacity * plate);
    strongPlate_->render(&painter, card.topLeft().toPoint(), QRegion(), QWidget::DrawChildren);
    painter.setOpacity(opacity);
    if (frame > 0) painter.fillPath(shape, KivPalette::gold.resolved(this, 0.07 * frame));
    // Ends the clip before the outline is drawn, since half of its stroke lies outside the shape.
    painter.restore();
    painter.setPen(QPen(mix(KivPalette::line.resolved(this), KivPalette::gold.resolved(this), frame), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    if (hasFocus()) kivPaintFocusRing(painter, card, cornerRadius, this);

    const QColor gold = KivPalette::gold.resolved(this);
    const QColor primary = kivPrimaryTextColor(this);
    const QColor secondary = kivSecondaryTextColor(this);
    const double left = card.left() + horizontalInset;
    const double inner = card.width() - 2 * horizontalInset;
    double top = card.top() + verticalInset;
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics countMetrics(countFont());
    // Passes the widget's full width, as contentHeight does, so that painting picks the same
    // arrangement the height was measured for.
    const bool oneRow = headingFitsOneRow(width());
    const double rowHeight = oneRow ? std::max(countMetrics.height(), titleMetrics.height()) : titleMetrics.height();
    // The glyph, title and count share the first text baseline.
    const double baseline = top + (oneRow ? countMetrics.ascent() : titleMetrics.ascent());

    // The box runs from 15 above the baseline to 2 below it, which sets the glyph level with the
    // text.
    const QRectF glyphBox(left, baseline - glyphSide + 2, glyphSide, glyphSide);
    QPainterPath glyph = SectionGlyph(section_).path(glyphBox);
    const double trim = glyphTrim();
    painter.setPen(QPen(mix(secondary, gold, glyphLit), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (trim >= 1) {
        painter.drawPath(glyph);
    } else if (trim > 0) {
        // Draws the outline up to the trimmed share of its length.
        QPainterPath partial;
        const int samples = 120;
        // At a trim of 0.5 the steps run from 0 to 60 of 120, so the line ends halfway along the
        // path.
        for (int step = 0; step <= samples * trim; ++step) {
            const QPointF point = glyph.pointAtPercent(double(step) / samples);
            if (step == 0) partial.moveTo(point);
            else partial.lineTo(point);
        }
        painter.drawPath(partial);
    }

    // Gives a text's share of the wipe at its own delay, counted from the card's staggered start;
    // the title begins at 0.33 s and the count follows at 0.47 s.
    auto wiped = [&](double delay) {
        if (reduceMotion_) return 1.0;
        if (!painted_) return 0.0;
        return kivWipeProgress(entranceSeconds() - index_ * staggerSeconds, delay);
    };
    const QString title = sectionTitle(section_);
    const double titleX = glyphBox.right() + headingGap;
    const double titleBaseline = baseline;
    painter.save();
    // The wipe is a clip that widens over text drawn in full. The 4 extra above and below keep
    // tall strokes from being cut.
    painter.setClipRect(QRectF(titleX, top - 4, kivWipeMaskWidth(titleMetrics.horizontalAdvance(title), wiped(0.33)),
                               rowHeight + 8));
    painter.setFont(titleFont());
    painter.setPen(mix(primary, gold, titleLit));
    painter.drawText(QPointF(titleX, titleBaseline), title);
    painter.restore();

    const double countWidth = countMetrics.horizontalAdvance(metric_.count);
    // On one row the count ends at the trailing inset; on two it starts at the leading edge, with
    // the same gap of 4 that contentHeight adds.
    const QPointF countAt = oneRow ? QPointF(card.right() - horizontalInset - countWidth, baseline)
                                   : QPointF(left, top + titleMetrics.height() + 4 + countMetrics.ascent());
    painter.save();
    painter.setClipRect(QRectF(countAt.x(), countAt.y() - countMetrics.ascent() - 4,
                               kivWipeMaskWidth(countWidth, wiped(0.47)), countMetrics.height() + 8));
    painter.setFont(countFont());
    painter.setPen(mix(primary, gold, countLit));
    painter.drawText(countAt, metric_.count);
    painter.restore();
    top += oneRow ? rowHeight : titleMetrics.height() + 4 + countMetrics.height();

    top += stackGap;
    painter.setFont(summaryFont());
    painter.setPen(secondary);
    const QRectF summaryBox(left, top, inner, card.bottom() - top);
    QRectF used;
    painter.drawText(summaryBox, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, sectionSummary(section_), &used);

    // The spacing goes from 0.6 to 1.1 on hover. The height is measured at 0.6, which is enough
    // because spacing widens a line without making it taller.
    const QFont unit = unitFont(0.6 + 0.5 * unitLit);
    painter.setFont(unit);
    QColor quietSecondary = secondary;
    quietSecondary.setAlphaF(quietSecondary.alphaF() * 0.75f);
    painter.setPen(mix(quietSecondary, gold, unitLit));
    // Placed from the bottom edge, so units line up along a row even when a card is taller than
    // its content.
    painter.drawText(QPointF(left, card.bottom() - verticalInset - QFontMetrics(unit).descent()), metric_.unit);
}

ActivityHome::ActivityHome(ActivityWindowState& state, QWidget* parent) : QScrollArea(parent), state_(state) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area is no stop of the keyboard: its cards are, and it scrolls to the one Tab reaches.
    setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* block = new QWidget(page);
    // In a wider window the block stops at 900 and the layout centres it in the remaining space.
    block->setMaximumWidth(900);
    centring->addWidget(block);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(22);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    heading->addWidget(new KivLockupView(17, block), 0, Qt::AlignVCenter);
    heading->addStretch(1);
    heading->addWidget(new KivOrrinCaption(12, block), 0, Qt::AlignVCenter);
    column->addLayout(heading);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(5);
    auto* title = new QLabel(QStringLiteral("Activity"), block);
    title->setFont(KivType::display(28, KivType::Weight::medium));
    titles->addWidget(title);
    auto* subtitle = new QLabel(QStringLiteral("Seven views into the work your Kiv already holds."), block);
    subtitle->setFont(KivType::display(13, KivType::Weight::regular, true));
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(subtitle);
    column->addLayout(titles);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(14);
    // Equal stretch gives the columns equal shares of the width, also where the last row has fewer
    // cards.
    for (int column = 0; column < 4; ++column) grid->setColumnStretch(column, 1);
    int index = 0;
    for (ActivitySection section : allActivitySections) {
        auto* card = new ActivityHomeCard(section, index, block);
        connect(card, &QAbstractButton::clicked, this, [this, section] { emit chosen(section); });
        connect(card, &ActivityHomeCard::pointerEntered, this, &ActivityHome::pointerEntered);
        connect(card, &ActivityHomeCard::pointerLeft, this, &ActivityHome::pointerLeft);
        // Fills row by row: index 3 ends the first row, and index 6 lands in row 1, column 2. The
        // same index sets the card's entrance delay.
        grid->addWidget(card, index / 4, index % 4);
        cards_ << card;
        ++index;
    }
    column->addLayout(grid);
    column->addStretch(1);
    setWidget(page);
    // The window's panel colour shows through the page.
    viewport()->setAutoFillBackground(false);
    for (ActivityHomeCard* card : cards_) card->setPainted(state_.painted, KivMotion::reduceMotion());
}

void ActivityHome::setMetrics(const ActivityHomeFacts& facts) {
    for (ActivityHomeCard* card : cards_) card->setHomeMetric(activityHomeMetric(card->section(), facts));
}

void ActivityHome::pointerEntered(ActivitySection section) {
    state_.hoveredSection = section;
    showHover();
}

void ActivityHome::pointerLeft(ActivitySection section) {
    // Clears the hover only if it is still this card's, so a late leave cannot wipe out a
    // neighbour that has been entered since.
    if (state_.hoveredSection == section) state_.hoveredSection.reset();
    showHover();
}

void ActivityHome::showHover() {
    // Tells every card, which also puts out the previous one; cards whose state is unchanged
    // return early. With no hovered section the comparison is false for all of them.
    for (ActivityHomeCard* card : cards_)
        card->setHovered(state_.hoveredSection == card->section(), KivMotion::reduceMotion());
}

void ActivityHome::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // The entrance plays once per window, the first time the grid shows.
    state_.painted = true;
    // setPainted ignores a card that is already painted, so showing the page again does not
    // restart its entrance.
    for (ActivityHomeCard* card : cards_) card->setPainted(true, KivMotion::reduceMotion());
}
