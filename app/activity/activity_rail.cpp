// The tabs and the sliding underline.
#include "activity/activity_rail.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

#include "activity/activity_motion.h"
#include "design/access/kiv_accessible_rows.h"
#include "design/drawings/kiv_glyphs.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace {

// Builds one tab per section and paints a single underline below the selected one. A click on a
// tab just emits chosen; the selection changes when the owner calls setSelected, which marks the
// tabs and then either starts a slide or places the underline at once. While a slide runs, the
// animation rewrites underlineShown_ and paintEvent draws whatever rectangle it holds. The target
// comes from the tabs' current geometry, so the underline follows the layout, and resizeEvent
// places it again when nothing is sliding.
constexpr int tabInset = 10;
constexpr double tabFocusRadius = 7;
constexpr int railGlyphSide = 13;
constexpr int glyphGap = 7;
constexpr int laneGap = 7;
constexpr int laneHeight = 3;
// The spring the section change rides on: response 0.34 s, damping 0.86.
constexpr double springResponse = 0.34;
constexpr double springDamping = 0.86;
// How long the spring is sampled for: the animation runs linearly from 0 to 1 over this time, and
// its value is turned back into seconds.
constexpr int slideMilliseconds = 600;

QFont tabFont(bool selected) {
    return KivType::body(11.5, selected ? KivType::Weight::semibold : KivType::Weight::medium);
}

}  // namespace

ActivityRailTab::ActivityRailTab(ActivitySection section, QWidget* parent)
    : KivAbstractButton(parent), section_(section) {
    // Marked before anything is said of it: the first name given makes its accessible interface.
    kivMarkAccessibleTab(this);
    setCursor(Qt::PointingHandCursor);
    setText(sectionTitle(section));
    setAccessibleName(QStringLiteral("Open ") + sectionTitle(section));
    setCheckable(false);
    // A click moves the window, not the keyboard focus: the list being left keeps its focused
    // field, which it has again when the user comes back. Tab still reaches the tabs.
    setFocusPolicy(Qt::TabFocus);
    // Gives the accessible side an explicit unselected state from the start, before the rail has
    // chosen anything.
    setSelectedTab(false);
}

void ActivityRailTab::setSelectedTab(bool selected) {
    selected_ = selected;
    kivSetAccessibleTabSelected(this, selected);
    updateGeometry();
    update();
}

QSize ActivityRailTab::sizeHint() const {
    // Measured in the selected weight whatever the state, so that choosing a tab does not change
    // its width and push its neighbours aside.
    const QFontMetrics metrics(tabFont(true));
    const int rowHeight = std::max(railGlyphSide, metrics.height());
    // A label 60 wide gives 10 * 2 + 13 + 7 + 60 = 100. The height keeps a lane of 3 free below
    // the label for the underline, which the rail paints, not the tab.
    return {tabInset * 2 + railGlyphSide + glyphGap + metrics.horizontalAdvance(text()),
            tabInset + rowHeight + laneGap + laneHeight};
}

void ActivityRailTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = selected_ ? kivPrimaryTextColor(this) : kivSecondaryTextColor(this);
    const QFontMetrics metrics(tabFont(selected_));
    // The row height also comes from the selected weight, as in sizeHint, so glyph and label stay
    // on the same line when the weight changes.
    const int rowHeight = std::max(railGlyphSide, QFontMetrics(tabFont(true)).height());
    const QRectF glyph(tabInset, tabInset + (rowHeight - railGlyphSide) / 2.0, railGlyphSide, railGlyphSide);
    painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(SectionGlyph(section_).path(glyph));
    painter.setFont(tabFont(selected_));
    painter.drawText(QRectF(glyph.right() + glyphGap, tabInset, width(), rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
    // The ring stops above the lane the underline slides in.
    if (hasFocus()) kivPaintFocusRing(painter, QRectF(0, 0, width(), height() - laneHeight - 1), tabFocusRadius, this);
}

ActivityRail::ActivityRail(QWidget* parent) : QWidget(parent), slide_(new QVariantAnimation(this)) {
    kivMarkAccessibleTabList(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    // tabs_ keeps the order of this loop while tab() indexes it by the enum's numeric value, so
    // allActivitySections must list the sections in enum order from zero.
    for (ActivitySection section : allActivitySections) {
        auto* tab = new ActivityRailTab(section, this);
        connect(tab, &QAbstractButton::clicked, this, [this, section] { emit chosen(section); });
        tabs_ << tab;
        row->addWidget(tab);
    }
    row->addStretch(1);
    slide_->setStartValue(0.0);
    slide_->setEndValue(1.0);
    slide_->setDuration(slideMilliseconds);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Halfway through, the value 0.5 becomes 0.3 s, the time the spring is asked about.
        const double seconds = value.toDouble() * slideMilliseconds / 1000.0;
        const double share = activitySpringProgress(seconds, springResponse, springDamping);
        // Looked up again on each tick, so a slide still ends under the right tab when the rail is
        // laid out anew meanwhile.
        const QRectF target = selected_ ? underlineUnder(*selected_) : QRectF();
        // Position and width move by the spring's share, while y and height are the target's at
        // once. From x 22 to x 122, a share of 0.5 puts the left edge at 72.
        underlineShown_ = QRectF(underlineFrom_.x() + (target.x() - underlineFrom_.x()) * share, target.y(),
                                 underlineFrom_.width() + (target.width() - underlineFrom_.width()) * share,
                                 target.height());
        update();
    });
}

QRectF ActivityRail::underlineUnder(ActivitySection section) const {
    // QRect::bottom() is one less than the true lower edge, hence the + 1 below. With a lane of 3
    // and an underline of 2.5, the top lies 2.75 above that edge, which centres the capsule in the
    // lane. A tab at x 12 and 100 wide gets an underline at x 22, 80 wide.
    const QRect tabRect = tab(section)->geometry();
    // The capsule spans the label column, not the tab's insets.
    return QRectF(tabRect.x() + tabInset, tabRect.bottom() + 1 - (laneHeight + underlineHeight) / 2.0,
                  tabRect.width() - 2 * tabInset, underlineHeight);
}

void ActivityRail::setSelected(std::optional<ActivitySection> section, bool animated) {
    // Redrawing the same selection leaves a running slide alone.
    if (section == selected_ && (!section || !underlineShown_.isNull())) return;
    // Kept before selected_ is overwritten, since the slide may have to start from the old tab.
    const std::optional<ActivitySection> previous = selected_;
    selected_ = section;
    for (ActivityRailTab* each : tabs_) each->setSelectedTab(section == each->section());
    slide_->stop();
    // A slide needs a tab at both ends. Coming from no selection, or going to none, places or
    // clears the underline directly.
    if (section && previous && animated && previous != section) {
        // When a slide is interrupted, the next one starts where the underline stands now, not at
        // the tab it was heading for, so it does not jump.
        underlineFrom_ = underlineShown_.isNull() ? underlineUnder(*previous) : underlineShown_;
        slide_->start();
    } else {
        underlineShown_ = section ? underlineUnder(*section) : QRectF();
    }
    update();
}

// During a slide this is the rectangle last drawn on the way, not the final place.
std::optional<QRectF> ActivityRail::underline() const {
    if (!selected_) return std::nullopt;
    return underlineShown_;
}

bool ActivityRail::underlineMoving() const { return slide_->state() == QAbstractAnimation::Running; }

void ActivityRail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), KivPalette::card.resolved(this, 0.5));
    if (!selected_ || underlineShown_.isNull()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KivPalette::gold.resolved(this));
    painter.drawRoundedRect(underlineShown_, underlineHeight / 2, underlineHeight / 2);
}

void ActivityRail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A running slide is left alone because its ticks read the new tab geometry themselves.
    if (selected_ && !underlineMoving()) underlineShown_ = underlineUnder(*selected_);
}
