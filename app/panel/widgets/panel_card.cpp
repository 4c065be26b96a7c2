// The settings cards' shared pieces.
#include "panel/widgets/panel_card.h"

#include <QLayout>
#include <QPainter>

#include "panel/widgets/panel_widgets.h"

namespace {

// Holds the small pieces for settings cards: a heading, a toggle and a row that acts as one
// button. The row takes its size from the layout the caller installs in it and paints only while
// it has the focus.
constexpr double headingTracking = 1.3;
constexpr double rowFocusRadius = 7;

}  // namespace

PanelLabel* cardHeading(const QString& text) {
    QFont font = panel_type::caption2();
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, headingTracking);
    return new PanelLabel(text, font, PanelTone::secondary);
}

QCheckBox* panelToggle(const QString& label, const QFont& font, bool checked) {
    auto* toggle = new QCheckBox(label);
    toggle->setFont(font);
    toggle->setChecked(checked);
    return toggle;
}

PanelRowButton::PanelRowButton(QWidget* parent) : KivAbstractButton(parent) { setCursor(Qt::PointingHandCursor); }

void PanelRowButton::finishContent() {
    // The search is recursive but covers only widgets that exist now, so call this after the
    // content is complete; a widget added later would receive its own clicks.
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PanelRowButton::paintEvent(QPaintEvent*) {
    if (!hasFocus()) return;
    QPainter painter(this);
    kivPaintFocusRing(painter, QRectF(rect()), rowFocusRadius, this);
}

// Without a layout the hint is an invalid size, which Qt reads as no preference.
QSize PanelRowButton::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(); }

QSize PanelRowButton::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(); }
