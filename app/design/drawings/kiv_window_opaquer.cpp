// The opaque panel background of the control panel's window.
#include "design/drawings/kiv_window_opaquer.h"

#include "design/look/kiv_palette.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

void WindowOpaquer::apply(QWidget *widget)
{
    if (!widget) {
        return;
    }
    QWidget *window = widget->window();
    if (!window->findChild<WindowOpaquer *>(QString(), Qt::FindDirectChildrenOnly)) {
        new WindowOpaquer(window);
    }
    paintOpaque(window);
}

WindowOpaquer::WindowOpaquer(QWidget *window) : QObject(window)
{
    window->installEventFilter(this);
}

bool WindowOpaquer::eventFilter(QObject *watched, QEvent *event)
{
    // Only the application-wide change is followed: our own palette change would otherwise
    // re-enter here.
    if (event->type() == QEvent::ApplicationPaletteChange) {
        paintOpaque(static_cast<QWidget *>(watched));
    }
    return QObject::eventFilter(watched, event);
}

void WindowOpaquer::paintOpaque(QWidget *window)
{
    window->setAttribute(Qt::WA_TranslucentBackground, false);
    window->setAttribute(Qt::WA_NoSystemBackground, false);
    window->setAutoFillBackground(true);
    // The appearance comes from the palette the window inherits, not from its own, whose window
    // colour this very function has set.
    const KivAppearance appearance = kivAppearanceOf(QApplication::palette(window));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, KivPalette::panel.resolved(appearance));
    window->setPalette(palette);
}
