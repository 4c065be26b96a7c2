/*
 * Sizes and paints a capsule button with a glyph and a label whose count is fixed at construction.
 * The size hint and the painting rely on the same font, glyph size, gap and side padding, so a
 * change to one must be made in the other or the label no longer fits. The fixed size policy holds
 * the button to that hint.
 */
#include "pet/views/rows/pet_close_all_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"
#include "pet/views/rules/session_pet_root_rules.h"

PetCloseAllButton::PetCloseAllButton(int finishedCount, PetSize size, QWidget* parent)
    : KivAbstractButton(parent), size_(size) {
    setText(SessionPetRootRules::closeAllLabel(finishedCount));
    setToolTip(SessionPetRootRules::closeAllHelp);
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Shared by measuring and drawing, because the letter spacing widens the label.
QFont PetCloseAllButton::labelFont() const {
    QFont font = KivType::mono(size_.typeSize(9), KivType::Weight::bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

QSize PetCloseAllButton::sizeHint() const {
    const QFontMetricsF metrics(labelFont());
    const double content = glyphSize() + size_.length(5) + metrics.horizontalAdvance(text());
    return {int(std::ceil(content + 2 * size_.length(10))),
            int(std::ceil(std::max(metrics.height(), glyphSize()) + 2 * size_.length(5)))};
}

void PetCloseAllButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the whole one-pixel outline inside the widget.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    // Pressing shows as a more opaque fill, 0.95 instead of 0.82.
    painter.fillPath(path, KivPalette::card.resolved(this, isDown() ? 0.95 : 0.82));
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    painter.drawPath(path);
    if (hasFocus()) kivPaintFocusRing(painter, QRectF(rect()), height() / 2.0, this);
    const QColor ink = kivSecondaryTextColor(this);
    double x = size_.length(10);
    const double glyph = glyphSize();
    IconRegistry::icon(QStringLiteral("xmark"), ink)
        .paint(&painter, QRect(int(x), int((height() - glyph) / 2), int(glyph), int(glyph)));
    // The glyph's rectangle is cut to whole pixels, but x moves on by the full size the hint
    // counted.
    x += glyph + size_.length(5);
    painter.setFont(labelFont());
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
