// Drawing the design's picker.
#include "design/fields/kiv_combo_box.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "design/fields/kiv_field.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_shapes.h"
#include "design/look/kiv_type.h"

// Paints a combo box wholly by hand and reserves the width that painting needs. The constructor
// sets the font, which sizeHint measures with and paintEvent draws with; both build on the same
// padding, gap and chevron constants, so a change to the layout in one must be matched in the
// other. Colours are looked up at each paint and not stored.
KivComboBox::KivComboBox(QWidget *parent) : QComboBox(parent), chevron_(IconRegistry::image(QStringLiteral("chevron.down")))
{
    setFont(KivType::body(KivField::fontSize));
    setCursor(Qt::PointingHandCursor);
    // Items usually arrive after the picker is laid out (the domains load later): it grows to them.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

QSize KivComboBox::sizeHint() const
{
    // Fractional advances rounded up, so the longest item is drawn whole, not elided by a pixel.
    const QFontMetricsF metrics(font());
    double widest = metrics.horizontalAdvance(placeholderText());
    // With no items the loop doesn't run and the placeholder alone sets the width.
    for (int index = 0; index < count(); ++index) widest = std::max(widest, metrics.horizontalAdvance(itemText(index)));
    // A widest text of 80.3 gives 20 + 81 + 1 + 8 + 9 = 119; paintEvent takes off the 20 and the
    // 17 again, leaving 82 for the text.
    return {2 * horizontalPadding + int(std::ceil(widest)) + 1 + chevronGap + chevronSide,
            int(std::ceil(metrics.height())) + 2 * verticalPadding};
}

void KivComboBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KivAppearance appearance = kivAppearanceOf(this);
    const QPainterPath outline =
        kivContinuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), KivField::cornerRadius);
    painter.fillPath(outline, KivPalette::card.resolved(appearance));
    const bool focused = hasFocus() && focusPolicy() != Qt::NoFocus;
    painter.strokePath(outline, QPen(focused ? KivPalette::gold.resolved(appearance, 0.7) : KivPalette::line.resolved(appearance), 1));

    const QRect inside = rect().adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    // QRect's right() is left + width - 1, hence the + 1: in a picker 119 wide, right() is 108 and
    // the chevron spans 100 to 109.
    const QRectF chevron(inside.right() + 1 - chevronSide, inside.center().y() + 1 - chevronSide / 2.0, chevronSide,
                         chevronSide);
    // An index of -1 means nothing is chosen, so the placeholder shows in the secondary colour.
    const bool placeholder = currentIndex() < 0;
    const QString shown = placeholder ? placeholderText() : currentText();
    const QColor text = placeholder || !isEnabled() ? kivSecondaryTextColor(this) : kivPrimaryTextColor(this);
    const QRect textRect = inside.adjusted(0, 0, -(chevronSide + chevronGap), 0);
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font()).elidedText(shown, Qt::ElideRight, textRect.width()));
    chevron_.paint(painter, chevron, kivSecondaryTextColor(this));
}
