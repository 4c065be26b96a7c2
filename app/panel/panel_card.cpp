// Drawing the card frame and its shared pieces.
#include "panel/panel_card.h"

#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "design/kiv_palette.h"
#include "design/kiv_shapes.h"
#include "panel/panel_widgets.h"

namespace {

// A card paints its background and border itself, beneath the one column that lays out its
// contents. A row button is likewise an ordinary widget with a layout, which gives it its size;
// finishContent must run once its children are in place, so that the whole row takes the click.
constexpr double headingTracking = 1.3;

}  // namespace

PanelCard::PanelCard(int spacing, QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(padding, padding, padding, padding);
    column_->setSpacing(spacing);
}

void PanelCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke sits on the outline, half of it inside the card.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // For a card 100 pixels wide the outline runs from 0.5 to 99.5, so the 1-pixel pen fills 0 to
    // 1 and 99 to 100, with nothing clipped.
    const QPainterPath shape = kivContinuousRoundedRect(outline, cornerRadius);
    painter.fillPath(shape, KivPalette::card.resolved(this));
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    painter.drawPath(shape);
}

PanelLabel* cardHeading(const QString& text) {
    QFont font = panel_type::caption2();
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, headingTracking);
    return new PanelLabel(text, font, PanelTone::secondary);
}

QCheckBox* panelToggle(const QString& label, const QFont& font, bool checked) {
    auto* toggle = new QCheckBox(label);
    toggle->setFont(font);
    // Set before the caller can connect to the toggle, so the initial state triggers no handler.
    toggle->setChecked(checked);
    return toggle;
}

PanelRowButton::PanelRowButton(QWidget* parent) : QAbstractButton(parent) { setCursor(Qt::PointingHandCursor); }

void PanelRowButton::finishContent() {
    // Reaches nested children too, but not any added later.
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize PanelRowButton::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(); }

QSize PanelRowButton::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(); }
