/*
 * Draws the small parts that the pet's lists are built from, and holds the two helpers that mount
 * a list on its card and fade an effect. The widgets keep a tint or a palette colour and resolve
 * it in paintEvent, so a change of appearance needs only a repaint. Setters store their value and
 * ask for that repaint, or for a new layout where the size changes. Text, marks and symbols are
 * measured from the same stored font or side lengths that the painting uses, so the two must
 * change together.
 */
#include "pet/views/widgets/pet_widgets.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "design/drawings/kiv_brand.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "pet/views/motion/ledger_breathing.h"

QColor petTintColor(PetRowTint tint, const QWidget* widget) {
    switch (tint) {
    case PetRowTint::green: return KivPalette::green.resolved(widget);
    case PetRowTint::amber: return KivPalette::amber.resolved(widget);
    case PetRowTint::gold: return KivPalette::gold.resolved(widget);
    // Secondary leaves the switch for the return below it. Without a default case the compiler can
    // warn when a new tint is not handled.
    case PetRowTint::secondary: break;
    }
    return kivSecondaryTextColor(widget);
}

// The text is measured and drawn with font_, not with the widget's own font(), so a font inherited
// from the parent has no effect on it.
PetTextLine::PetTextLine(QString text, QFont font, PetRowTint tint, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), font_(std::move(font)), tint_(tint) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

void PetTextLine::setPrimary(bool primary) {
    primary_ = primary;
    update();
}

void PetTextLine::setTint(PetRowTint tint) {
    tint_ = tint;
    update();
}

// Once set, this colour wins over setPrimary and setTint, and nothing in the class clears it
// again.
void PetTextLine::setColor(const KivColor& color) {
    color_ = color;
    update();
}

// Letter spacing changes the width of the text, so the layout has to ask for the size hint again.
void PetTextLine::setKerning(double points) {
    font_.setLetterSpacing(QFont::AbsoluteSpacing, points);
    updateGeometry();
}

QColor PetTextLine::drawnColor() const {
    if (color_) return color_->resolved(this);
    return primary_ ? kivPrimaryTextColor(this) : petTintColor(tint_, this);
}

QSize PetTextLine::sizeHint() const {
    const QFontMetricsF metrics(font_);
    return QSize(int(std::ceil(metrics.horizontalAdvance(text_))) + 1, int(std::ceil(metrics.height())));
}

// A width of zero lets a layout squeeze the line as far as it must; paintEvent then cuts the text
// to what is left.
QSize PetTextLine::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void PetTextLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(drawnColor());
    const QString shown = QFontMetricsF(font_).elidedText(text_, Qt::ElideRight, width());
    painter.drawText(rect(), int(alignment_) | Qt::TextSingleLine, shown);
}

PetListCard::PetListCard(const PetSize& size, QWidget* parent) : QWidget(parent), radius_(size.length(12)) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void PetListCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a point of inset centres the 1-wide pen on the edge pixels: in a card 100 wide the
    // outline runs from 0.5 to 99.5 and covers the first and last column whole instead of blurring
    // over two.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius_, radius_);
    // The platform's translucent material: the card colour, a little see-through.
    painter.fillPath(shape, KivPalette::card.resolved(this, 0.92));
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    painter.drawPath(shape);
}

namespace {

// The rounding of the ring a focused row or symbol button draws inside its edge.
constexpr double petFocusRingRadius = 5;

// Without scrolling the content itself is the body and `height` is ignored. Otherwise a scroll
// area of that fixed height, cut to whole points, holds it.
QWidget* petListBody(QWidget* content, bool scrolls, double height, QWidget* parent) {
    if (!scrolls) {
        content->setParent(parent);
        return content;
    }
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the bar is hidden; the wheel and touchpad still scroll the list.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The scroll area takes ownership of the content here. This has to come before the background
    // fill is switched off, because setWidget switches it on.
    scroll->setWidget(content);
    // The scroll box fills its widget's background by default; the list stands on the card.
    content->setAutoFillBackground(false);
    scroll->setFixedHeight(int(height));
    return scroll;
}

}  // namespace

// `list` must not have a layout yet, since a widget takes only one. The card, and the content
// inside it, end up owned by `list`.
void petPlaceInListCard(QWidget* list, const PetSize& size, QWidget* content, bool scrolls, double scrollHeight) {
    auto* card = new PetListCard(size, list);
    auto* outer = new QVBoxLayout(list);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(int(size.length(10)), int(size.length(4)), int(size.length(2)), int(size.length(4)));
    inside->addWidget(petListBody(content, scrolls, scrollHeight, card));
}

void petFade(QGraphicsOpacityEffect* effect, double to, int milliseconds, bool animated) {
    // Both ways of finishing end here: the opacity is exactly `to`, and the effect stays enabled
    // only below 1.
    const auto settle = [effect, to] {
        effect->setOpacity(to);
        effect->setEnabled(to < 1);
    };
    // A newer fade replaces one still running, whose end would otherwise land after it began.
    for (QPropertyAnimation* running : effect->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly))
        running->stop();
    // Stopping an animation early does not emit finished, so the settle step of a replaced fade
    // does not run and cannot undo this one.
    if (!animated) return settle();
    // At full opacity an earlier fade has switched the effect off, so it must be on again before a
    // fade down can show.
    effect->setEnabled(true);
    // No start value is given, so the fade begins at the opacity of the moment: one interrupted at
    // 0.4 goes on from 0.4. As a child of the effect it dies with it, and the next petFade finds
    // it there.
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(milliseconds);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setEndValue(to);
    QObject::connect(fade, &QAbstractAnimation::finished, effect, settle);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

PetDot::PetDot(PetRowTint tint, double diameter, QWidget* parent) : QWidget(parent), tint_(tint) {
    // The diameter is cut to whole points, so 7.8 gives a dot of 7.
    setFixedSize(int(diameter), int(diameter));
}

void PetDot::setColor(QColor color) {
    color_ = std::move(color);
    update();
}

void PetDot::breathe(bool active, const Clock& clock, TimerSource& timers) {
    breathing_ = new LedgerBreathing(this, active, clock, timers);
}

void PetDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A dot that was never told to breathe has no such object and draws at full opacity.
    if (breathing_) painter.setOpacity(breathing_->opacity());
    painter.setPen(Qt::NoPen);
    // A colour given through setColor takes the place of the tint.
    painter.setBrush(color_.value_or(petTintColor(tint_, this)));
    painter.drawEllipse(QRectF(rect()));
}

// Artwork comes from the brand drawings at T(11), a symbol from the icon registry at T(10).
PetProviderGlyph::PetProviderGlyph(const PetProvider::Mark& mark, QColor tint, const PetSize& size, QWidget* parent)
    : QWidget(parent),
      mark_(mark),
      image_(mark.kind == PetProvider::Mark::Kind::asset ? KivBrand::svg(mark.name) : IconRegistry::image(mark.name)),
      tint_(std::move(tint)),
      side_(mark.kind == PetProvider::Mark::Kind::asset ? size.typeSize(11) : size.typeSize(10)) {
    const int box = int(size.typeSize(12));
    // The box is cut down while the mark's side is rounded up, so the height takes the larger of
    // the two and the mark is not clipped.
    setFixedSize(box, std::max(box, int(std::ceil(side_))));
}

void PetProviderGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mark stands at the left edge, centred in height: a side of 11 in a height of 14 starts
    // at 1.5.
    const QRectF box(0, (height() - side_) / 2, side_, side_);
    image_.paint(painter, box, tint_);
}

PetLayoutButton::PetLayoutButton(QWidget* parent) : KivAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

// The size comes from the layout the caller installs; before that an invalid size tells the parent
// there is no preference.
QSize PetLayoutButton::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(); }

QSize PetLayoutButton::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(); }

// The labels are child widgets that draw themselves, so the focus ring is all there is to paint
// here.
void PetLayoutButton::paintEvent(QPaintEvent*) {
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    kivPaintFocusRing(painter, QRectF(rect()), petFocusRingRadius, this);
}

PetDivider::PetDivider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PetDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), KivPalette::line.resolved(this));
}

PetSymbolButton::PetSymbolButton(const QString& symbol, double symbolSize, double padding, QWidget* parent)
    : KivAbstractButton(parent),
      symbol_(symbol),
      image_(IconRegistry::image(symbol)),
      symbolSize_(symbolSize),
      padding_(padding) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // This reads symbolSize_ and padding_, which the initialiser list has already set.
    setFixedSize(sizeHint());
}

QSize PetSymbolButton::sizeHint() const {
    // Padding counts on both sides: a symbol of 11 with padding 4 makes a square of 19.
    const int side = int(std::ceil(symbolSize_ + 2 * padding_));
    return QSize(side, side);
}

void PetSymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    image_.paint(painter, QRectF(padding_, padding_, symbolSize_, symbolSize_), kivSecondaryTextColor(this));
    if (hasFocus()) kivPaintFocusRing(painter, QRectF(rect()), petFocusRingRadius, this);
}
