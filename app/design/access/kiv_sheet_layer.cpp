// The sheet layers' keyboard gate: one filter on the application that, for a window holding a
// shown sheet, keeps every key inside the sheet on top.
#include "design/access/kiv_sheet_layer.h"

#include "design/access/kiv_accessible_rows.h"
#include "design/access/kiv_reading_order.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace {

constexpr char safeFocusProperty[] = "kivSafeFocus";

QList<KivSheetLayer *> &layers()
{
    static QList<KivSheetLayer *> made;
    return made;
}

// Whether `upper` is drawn above `lower`: a layer inside another stands above it; otherwise the
// branch of their nearest common ancestor that comes later among its children (raised last) does.
bool drawnAbove(const QWidget *upper, const QWidget *lower)
{
    if (lower->isAncestorOf(upper)) return true;
    if (upper->isAncestorOf(lower)) return false;
    for (const QWidget *branch = upper; branch->parentWidget(); branch = branch->parentWidget()) {
        const QWidget *parent = branch->parentWidget();
        if (!parent->isAncestorOf(lower)) continue;
        const QWidget *other = lower;
        while (other->parentWidget() != parent) other = other->parentWidget();
        const QObjectList &children = parent->children();
        return children.indexOf(branch) > children.indexOf(other);
    }
    return false;
}

// A text editor that types Tab keeps it (without Ctrl); every other control gives it to the sheet.
bool typesTab(const QWidget *widget)
{
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget)) return !plain->tabChangesFocus();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget)) return !rich->tabChangesFocus() && !rich->isReadOnly();
    return false;
}

bool isKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

} // namespace

// The one filter on the application, in place once a sheet layer exists.
class KivSheetKeyboardGate : public QObject {
public:
    static KivSheetKeyboardGate *need()
    {
        static QPointer<KivSheetKeyboardGate> gate;
        if (!gate && qApp) {
            gate = new KivSheetKeyboardGate(qApp);
            qApp->installEventFilter(gate);
            connect(qApp, &QApplication::focusChanged, gate, [](QWidget *old, QWidget *now) {
                if (old && !now) gate->lastFocus_.insert(old->window(), old);
            });
        }
        return gate;
    }

    void remember(QWidget *control) { lastFocus_.insert(control->window(), control); }

    // Where the user stood in `window`: its focused control, else the one that last let the focus
    // go with none taking it (a button turned off while its command runs), while it is still there.
    QWidget *standing(QWidget *window) const
    {
        if (QWidget *focused = window->focusWidget()) return focused;
        const QPointer<QWidget> last = lastFocus_.value(window);
        return last && last->window() == window ? last.data() : nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isKeyEvent(event->type()) || !watched->isWidgetType()) return false;
        auto *receiver = static_cast<QWidget *>(watched);
        KivSheetLayer *sheet = KivSheetLayer::holding(receiver->window());
        if (!sheet) return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool inside = sheet->isAncestorOf(receiver);
        if (event->type() == QEvent::ShortcutOverride) {
            // Taken as a plain key: no shortcut of the window acts behind the sheet; the key goes
            // on as a key press to the control focused inside it, or is held back below.
            event->accept();
            return true;
        }
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            sheet->cancelFromKeyboard();
            return true;
        }
        // Tab types into an editor that takes it, whose way out is Ctrl+Tab: that too stays in the sheet.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(inside && typesTab(receiver) && !(modifiers & Qt::ControlModifier))) {
            if (event->type() == QEvent::KeyPress) sheet->moveFocus(key->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
            return true;
        }
        if (inside) return false;
        // A key meant for a control behind the sheet (or passed up from the sheet's own controls
        // to the view under it) acts on nothing; the focus goes back into the sheet.
        if (!sheet->isAncestorOf(QApplication::focusWidget())) sheet->focusSafeControl();
        return true;
    }

private:
    using QObject::QObject;
    QHash<const QWidget *, QPointer<QWidget>> lastFocus_;
};

KivSheetLayer::KivSheetLayer(QWidget *parent) : QWidget(parent)
{
    layers().append(this);
    kivMarkAccessibleDialog(this, false);
    KivSheetKeyboardGate::need();
}

KivSheetLayer::~KivSheetLayer()
{
    layers().removeAll(this);
}

QList<KivSheetLayer *> KivSheetLayer::all()
{
    return layers();
}

KivSheetLayer *KivSheetLayer::holding(const QWidget *window)
{
    KivSheetLayer *top = nullptr;
    for (KivSheetLayer *layer : std::as_const(layers())) {
        if (!layer->holding_ || !layer->isVisible() || layer->window() != window) continue;
        if (!top || drawnAbove(layer, top)) top = layer;
    }
    return top;
}

void KivSheetLayer::setSheetKind(Kind kind)
{
    kind_ = kind;
    kivMarkAccessibleDialog(this, kind == Kind::alert);
}

void KivSheetLayer::setSheetTitle(const QString &title)
{
    setAccessibleName(title);
}

void KivSheetLayer::setSheetDescription(const QString &description)
{
    setAccessibleDescription(description);
}

void KivSheetLayer::setSafeFocus(QWidget *control)
{
    safeFocus_ = control;
}

QWidget *KivSheetLayer::safeFocus() const
{
    const QList<QWidget *> stops = focusStops();
    if (safeFocus_ && stops.contains(safeFocus_.data())) return safeFocus_;
    for (QWidget *stop : stops)
        if (stop->property(safeFocusProperty).toBool()) return stop;
    return stops.isEmpty() ? nullptr : stops.first();
}

void KivSheetLayer::markSafeFocus(QWidget *control)
{
    control->setProperty(safeFocusProperty, true);
}

QList<QWidget *> KivSheetLayer::focusStops() const
{
    return kivReadingOrder(const_cast<KivSheetLayer *>(this));
}

void KivSheetLayer::focusSafeControl()
{
    if (QWidget *safe = safeFocus()) safe->setFocus(Qt::TabFocusReason);
    else setFocus(Qt::OtherFocusReason);
}

void KivSheetLayer::moveFocus(bool forward)
{
    if (!kivFocusInReadingOrder(this, forward)) setFocus(Qt::OtherFocusReason);
}

bool KivSheetLayer::focusNextPrevChild(bool next)
{
    if (!holding_) return QWidget::focusNextPrevChild(next);
    // The control that goes still holds the focus here: the stop standing where it stood takes it.
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused)) {
        moveFocus(next);
        return true;
    }
    QWidget *stop = kivStopAtOrAfter(this, QRect(focused->mapTo(this, QPoint(0, 0)), focused->size()));
    if (stop && stop != focused) stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else setFocus(Qt::OtherFocusReason);
    return true;
}

void KivSheetLayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (holding_) return;
    holding_ = true;
    QWidget *focused = KivSheetKeyboardGate::need()->standing(window());
    opener_ = focused && focused != this && !isAncestorOf(focused) ? focused : nullptr;
    focusSafeControl();
    // Told as a dialog opening: the focus moved into it above, and an alert says itself.
    if (kind_ == Kind::alert) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void KivSheetLayer::hideEvent(QHideEvent *event)
{
    // Its window closing hides the layer too, but leaves it open for the next showing.
    if (isHidden() && holding_) {
        holding_ = false;
        QWidget *focused = QApplication::focusWidget();
        const bool focusInside = !focused || focused == this || isAncestorOf(focused);
        // Before the hiding hands the focus to whatever comes next in the window.
        if (focusInside && opener_ && opener_->isVisible() && opener_->isEnabled()) {
            opener_->setFocus(Qt::OtherFocusReason);
        } else if (focusInside && focused) {
            // The opener is away or turned off for now: the focus goes nowhere rather than to the
            // window's first stop, and the opener stays where the user stood for the next sheet.
            focused->clearFocus();
            if (opener_) KivSheetKeyboardGate::need()->remember(opener_);
        }
        opener_ = nullptr;
    }
    QWidget::hideEvent(event);
}
