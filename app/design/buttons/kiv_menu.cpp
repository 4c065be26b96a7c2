// Drawing the design's menu through a style of its own, shared by every such menu.
#include "design/buttons/kiv_menu.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace {

// Measuring and drawing share KivMenu's constants: the room sizeFromContents reserves is what
// drawItem spends, so a change to one needs the other. Elements not handled here fall through to
// QProxyStyle.
class KivMenuStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // The panel width of 1 leaves room for the hairline that PE_FrameMenu strokes.
        switch (metric) {
        case PM_MenuPanelWidth: return 1;
        case PM_MenuHMargin:
        case PM_MenuVMargin: return KivMenu::margin;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (type != CT_MenuItem || !item) return QProxyStyle::sizeFromContents(type, option, contents, widget);
        if (item->menuItemType == QStyleOptionMenuItem::Separator) return {contents.width(), KivMenu::separatorHeight};
        // Contents 100 wide make an item 26 + 100 + 24 = 150 wide. drawItem takes off the check
        // column and one padding, leaving 112 for text, so 12 stay spare at the trailing end. The
        // height is fixed whatever the contents ask for.
        return {KivMenu::checkColumn + contents.width() + 2 * KivMenu::textPadding, KivMenu::itemHeight};
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const KivAppearance appearance = kivAppearanceOf(widget);
        switch (element) {
        case PE_PanelMenu: painter->fillRect(option->rect, KivPalette::card.resolved(appearance)); return;
        case PE_FrameMenu:
            painter->save();
            painter->setPen(QPen(KivPalette::line.resolved(appearance), 1));
            painter->setBrush(Qt::NoBrush);
            // The half-pixel inset puts a 1-wide pen on whole pixels: for a rectangle 100 wide the
            // stroke runs at 0.5 and 99.5, filling the first and last columns.
            painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
            painter->restore();
            return;
        default: QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        // Nothing is drawn here, so the panel's own fill shows through.
        if (element == CE_MenuEmptyArea) return;
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element != CE_MenuItem || !item) return QProxyStyle::drawControl(element, option, painter, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const KivAppearance appearance = kivAppearanceOf(widget);
        const QRect bounds = item->rect;
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            // The line is inset by 6 at each end, so a separator 200 wide gets a line of 188. With
            // a height of 9 the centre is row 4, the exact middle.
            painter->fillRect(QRect(bounds.left() + KivMenu::textPadding / 2, bounds.center().y(),
                                    bounds.width() - KivMenu::textPadding, 1),
                              KivPalette::line.resolved(appearance));
        } else if (item->menuItemType != QStyleOptionMenuItem::EmptyArea) {
            drawItem(*item, painter, widget, appearance);
        }
        painter->restore();
    }

private:
    static void drawItem(const QStyleOptionMenuItem &item, QPainter *painter, const QWidget *widget,
                         KivAppearance appearance)
    {
        const bool enabled = item.state & State_Enabled;
        const QRect bounds = item.rect;
        // A disabled item gets no wash even while it is the selected one.
        if (enabled && (item.state & State_Selected)) {
            QPainterPath wash;
            wash.addRoundedRect(QRectF(bounds).adjusted(0, 1, 0, -1), KivMenu::washRadius, KivMenu::washRadius);
            painter->fillPath(wash, KivPalette::gold.resolved(appearance, 0.22));
        }
        if (item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked) {
            // The mark is centred in the check column: (26 - 10) / 2 = 8 from the left. QRect's
            // centre rounds down, to 12 for an item 26 high, so the added 1 gives the true middle
            // of 13.
            const double side = 10;
            IconRegistry::image(QStringLiteral("checkmark"))
                .paint(*painter,
                       QRectF(bounds.left() + (KivMenu::checkColumn - side) / 2, bounds.center().y() + 1 - side / 2,
                              side, side),
                       KivPalette::accent.resolved(appearance));
        }
        // A shortcut follows the title after a tab; it stands at the item's trailing edge.
        const QString title = item.text.section(QLatin1Char('\t'), 0, 0);
        // Takes all that follows the first tab: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without
        // a tab this is empty and no shortcut is drawn.
        const QString shortcut = item.text.section(QLatin1Char('\t'), 1);
        const QRect text = bounds.adjusted(KivMenu::checkColumn, 0, -KivMenu::textPadding, 0);
        painter->setFont(item.font);
        painter->setPen(enabled ? kivPrimaryTextColor(widget) : kivSecondaryTextColor(widget));
        // TextShowMnemonic turns the title's "&" into an underline; the shortcut below is drawn
        // without that flag.
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, title);
        if (!shortcut.isEmpty()) {
            painter->setPen(kivSecondaryTextColor(widget));
            painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shortcut);
        }
        if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
            const double side = 9;
            IconRegistry::image(QStringLiteral("chevron.right"))
                .paint(*painter, QRectF(text.right() - side, bounds.center().y() + 1 - side / 2, side, side),
                       kivSecondaryTextColor(widget));
        }
    }
};

// One style for every menu, gone with the application.
QStyle *kivMenuStyle()
{
    // The application owns the style and deletes it; the QPointer then reads null rather than
    // dangling, and a later call makes a new one. The QApplication must exist before the first
    // menu.
    static QPointer<KivMenuStyle> style;
    if (!style) {
        style = new KivMenuStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

KivMenu::KivMenu(QWidget *parent) : QMenu(parent)
{
    // QWidget::setStyle takes no ownership, so a menu can go without taking the shared style with
    // it.
    setStyle(kivMenuStyle());
    setFont(KivType::body(12.5));
}
