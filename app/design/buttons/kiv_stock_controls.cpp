// A style over the desktop's that trades its focus marks for the design's ring and draws equal
// palettes as one, and a filter that presses a focused standard button on Return and keeps Escape
// in an open menu for the menu.
#include "design/buttons/kiv_stock_controls.h"

#include "design/buttons/kiv_abstract_button.h"
#include "design/look/kiv_shared_palettes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QSlider>
#include <QStyleOption>

#include <utility>

namespace {

// The design's own buttons press and draw their ring themselves.
bool isStockButton(const QObject *object)
{
    return qobject_cast<const QAbstractButton *>(object) && !qobject_cast<const KivAbstractButton *>(object);
}

bool takesTheRing(const QWidget *widget)
{
    return widget && (isStockButton(widget) || qobject_cast<const QSlider *>(widget));
}

constexpr double ringRadius = 5;

// For one drawing, the option carries the kept palette equal to its own, and its own again after.
// The option is the caller's, made for this drawing alone; the style below it keys what it keeps by
// the palette's identity (kiv_shared_palettes.h).
class SharedPaletteForOneDrawing {
public:
    SharedPaletteForOneDrawing(const QStyleOption *option, KivSharedPalettes &palettes)
        : option_(const_cast<QStyleOption *>(option))
    {
        if (!option_) return;
        const QPalette &shared = palettes.shared(option_->palette);
        if (shared.cacheKey() == option_->palette.cacheKey()) {
            option_ = nullptr;
            return;
        }
        own_ = std::exchange(option_->palette, shared);
        // The group the drawing is for (a disabled or inactive control's) belongs to the option.
        option_->palette.setCurrentColorGroup(own_.currentColorGroup());
    }
    ~SharedPaletteForOneDrawing()
    {
        if (option_) option_->palette = own_;
    }
    SharedPaletteForOneDrawing(const SharedPaletteForOneDrawing &) = delete;
    SharedPaletteForOneDrawing &operator=(const SharedPaletteForOneDrawing &) = delete;

private:
    QStyleOption *option_;
    QPalette own_;
};

class KivStockControlsStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const SharedPaletteForOneDrawing shared(option, palettes_);
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        const bool whole = element == CE_PushButton || element == CE_CheckBox || element == CE_RadioButton;
        if (!whole || !button || !ringed(option, widget)) return QProxyStyle::drawControl(element, option, painter, widget);
        QStyleOptionButton plain(*button);
        plain.state &= ~State_HasFocus;
        QProxyStyle::drawControl(element, &plain, painter, widget);
        paintRing(painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const SharedPaletteForOneDrawing shared(option, palettes_);
        if (!ringed(option, widget)) return QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (const auto *tool = qstyleoption_cast<const QStyleOptionToolButton *>(option); tool && control == CC_ToolButton) {
            QStyleOptionToolButton plain(*tool);
            plain.state &= ~State_HasFocus;
            QProxyStyle::drawComplexControl(control, &plain, painter, widget);
            return paintRing(painter, widget);
        }
        if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option); slider && control == CC_Slider) {
            QStyleOptionSlider plain(*slider);
            plain.state &= ~State_HasFocus;
            QProxyStyle::drawComplexControl(control, &plain, painter, widget);
            return paintRing(painter, widget);
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // The ring stands in for the thin box wherever a stock button would still ask for it.
        if (element == PE_FrameFocusRect && takesTheRing(widget)) return;
        const SharedPaletteForOneDrawing shared(option, palettes_);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    // Drawing is const to the style; the kept palettes are what it has seen, not what it is.
    mutable KivSharedPalettes palettes_;

    static bool ringed(const QStyleOption *option, const QWidget *widget)
    {
        return (option->state & State_HasFocus) && takesTheRing(widget);
    }

    static void paintRing(QPainter *painter, const QWidget *widget)
    {
        kivPaintFocusRing(*painter, QRectF(widget->rect()), ringRadius, widget);
    }
};

// Whether `object` stands in the menu open now (a picker's list).
bool inOpenMenu(const QObject *object)
{
    const QWidget *menu = QApplication::activePopupWidget();
    if (!menu || !object->isWidgetType()) return false;
    const auto *widget = static_cast<const QWidget *>(object);
    return widget == menu || menu->isAncestorOf(widget);
}

class KivStockControlKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            // A picker's menu closes on Escape's shortcut override without taking the key, so the
            // window's own Escape would act too (Activity would go back): the key is the menu's.
            if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel) && inOpenMenu(watched)) event->accept();
            return false;
        }
        if (event->type() != QEvent::KeyPress || !isStockButton(watched)) return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        if (!kivIsPressKey(*static_cast<QKeyEvent *>(event)) || !button->isEnabled()) return false;
        button->click();
        return true;
    }
};

} // namespace

QStyle *kivStockControlsStyle(QStyle *base)
{
    return new KivStockControlsStyle(base);
}

void installKivStockControls(QApplication &application)
{
    QApplication::setStyle(new KivStockControlsStyle(QApplication::style()->name()));
    application.installEventFilter(new KivStockControlKeys(&application));
}
