// Brand marks, the lockup and the maker's caption.
#include "design/drawings/kiv_brand.h"

#include "design/look/kiv_design_resources.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

#include <QPainter>

#include <cmath>

namespace {
// Loads brand artwork as template images and paints it, and paints the maker's word as plain text.
// KivBrand::svg finds a mark by name, and the lockup view keeps the image it gets and scales it to
// a fixed height. Both widgets work out their size in sizeHint, repeat it as the minimum and have
// a fixed size policy, so layouts neither stretch nor squeeze them. This constant is the text that
// the caption measures, paints and gives as its accessible name.
const QString orrinWord = QStringLiteral("orrin");
}

KivTemplateImage KivBrand::svg(const QString &name)
{
    // Called first so that the design resources are in place when the ":/brand/" path is opened.
    kivEnsureDesignResources();
    return KivTemplateImage::fromSvgFile(QStringLiteral(":/brand/%1.svg").arg(name));
}

KivLockupView::KivLockupView(double height, QWidget *parent)
    : QWidget(parent), height_(height), artwork_(KivBrand::svg(QStringLiteral("KivLockup")))
{
    setAccessibleName(QStringLiteral("Kiv"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KivLockupView::sizeHint() const
{
    const QSizeF artwork = artwork_.size();
    // Keeps the proportions: artwork of 100 by 20 at height 17 becomes 85 wide. The blank 1-by-1
    // image of a missing mark gives a 17-point square.
    const double width = height_ * artwork.width() / artwork.height();
    return {int(std::ceil(width)), int(std::ceil(height_))};
}

QSize KivLockupView::minimumSizeHint() const
{
    return sizeHint();
}

void KivLockupView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    artwork_.paint(painter, QRectF(rect()), kivPrimaryTextColor(this));
}

KivOrrinCaption::KivOrrinCaption(double size, QWidget *parent) : QWidget(parent)
{
    // Kept as the widget's own font, which sizeHint measures and a painter on this widget starts
    // with, so paintEvent sets none.
    setFont(KivType::display(size, KivType::Weight::regular, true));
    setAccessibleName(orrinWord);
    // The word alone does not say what it is: the maker's name, told where the pointer rests.
    setToolTip(QStringLiteral("Kiv is made by orrin."));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KivOrrinCaption::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The italic overhangs its advance a little on the right.
    return {int(std::ceil(metrics.horizontalAdvance(orrinWord) + metrics.height() * 0.15)),
            int(std::ceil(metrics.height()))};
}

QSize KivOrrinCaption::minimumSizeHint() const
{
    return sizeHint();
}

void KivOrrinCaption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(KivPalette::gold.resolved(this));
    // Left-aligned, so the spare width from sizeHint lies to the right, under the overhang.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, orrinWord);
}
