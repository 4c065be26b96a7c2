// Following the user's presses and the surfaces' coming on and off the screen to place the one alert.
#include "surfaces/alert_surfaces.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

#include "platform/windows/current_workspace.h"

AlertSurfaces& AlertSurfaces::instance() {
    static QPointer<AlertSurfaces> shared;
    if (!shared) shared = new AlertSurfaces(QCoreApplication::instance());
    return *shared;
}

AlertSurfaces::AlertSurfaces(QObject* parent) : QObject(parent) {
    if (parent) parent->installEventFilter(this);
}

void AlertSurfaces::add(QWidget* surface) {
    if (!surface || surfaces_.contains(surface)) return;
    surfaces_.append(surface);
    surface->installEventFilter(this);
    connect(surface, &QObject::destroyed, this, &AlertSurfaces::tellSurfacesChanged);
}

bool AlertSurfaces::onScreen(const QWidget& surface) {
    if (!surface.isVisible() || surface.isMinimized()) return false;
    const QWindow* window = surface.window()->windowHandle();
    if (!window || !window->isExposed()) return false;
    return isOnCurrentWorkspace(*window).value_or(true);
}

QWidget* AlertSurfaces::holder(bool pending) {
    if (!pending) {
        holder_ = nullptr;
        return nullptr;
    }
    if (holder_ && onScreen(*holder_)) return holder_;
    holder_ = nullptr;
    if (lastActed_ && onScreen(*lastActed_)) holder_ = lastActed_;
    for (const QPointer<QWidget>& surface : surfaces_)
        if (!holder_ && surface && onScreen(*surface)) holder_ = surface;
    return holder_;
}

QWidget* AlertSurfaces::surfaceOf(QObject* object) const {
    for (auto* widget = qobject_cast<QWidget*>(object); widget; widget = widget->parentWidget())
        for (const QPointer<QWidget>& surface : surfaces_)
            if (surface == widget) return surface;
    return nullptr;
}

bool AlertSurfaces::isSurfaceWindow(QObject* watched) const {
    // A surface may stand inside a window of another widget (a gallery's page): that window's
    // state and its native window's exposure are the surface's.
    for (const QPointer<QWidget>& surface : surfaces_) {
        if (!surface) continue;
        const QWidget* window = surface->window();
        if (surface == watched || window == watched || window->windowHandle() == watched) return true;
    }
    return false;
}

bool AlertSurfaces::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        if (QWidget* surface = surfaceOf(watched)) lastActed_ = surface;
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    // Told to the surface's native window (seen here through the application's filter): a window
    // mapped, unmapped or uncovered, as a minimise or a switch of workspace does.
    case QEvent::Expose:
        if (isSurfaceWindow(watched)) tellSurfacesChanged();
        break;
    default: break;
    }
    return false;
}

void AlertSurfaces::tellSurfacesChanged() {
    // Told on the next turn of the event loop: a surface hides and goes while it is destroyed,
    // when its presenter must not draw any more.
    if (changeQueued_) return;
    changeQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        changeQueued_ = false;
        surfaces_.removeAll(nullptr);
        emit surfacesChanged();
    }, Qt::QueuedConnection);
}
