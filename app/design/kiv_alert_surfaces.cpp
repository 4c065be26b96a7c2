// Following the user's presses and the surfaces' showing to place the one alert.
#include "design/kiv_alert_surfaces.h"

#include <QApplication>
#include <QEvent>

// Decides which registered surface holds the alert. The event filter notes the surface last
// pressed in, and holder() reads that note when it has to choose. Showing, hiding or destroying a
// surface queues surfacesChanged, on which listeners can ask holder() again. Surfaces are kept as
// QPointers, so a destroyed one reads as null. The instance is a child of the application object
// and is made anew if asked for after that one has gone.
KivAlertSurfaces& KivAlertSurfaces::instance() {
    static QPointer<KivAlertSurfaces> shared;
    if (!shared) shared = new KivAlertSurfaces(QCoreApplication::instance());
    return *shared;
}

KivAlertSurfaces::KivAlertSurfaces(QObject* parent) : QObject(parent) {
    // A filter on the application sees events for its widgets at any depth, so a press on a
    // surface's child counts too.
    if (parent) parent->installEventFilter(this);
}

void KivAlertSurfaces::add(QWidget* surface) {
    if (!surface || surfaces_.contains(surface)) return;
    surfaces_.append(surface);
    surface->installEventFilter(this);
    connect(surface, &QObject::destroyed, this, &KivAlertSurfaces::tellSurfacesChanged);
}

QWidget* KivAlertSurfaces::holder(bool pending) {
    if (!pending) {
        holder_ = nullptr;
        return nullptr;
    }
    // A visible holder wins over a newer press: with the alert in A, pressing in B moves nothing
    // until A is hidden.
    if (holder_ && holder_->isVisible()) return holder_;
    holder_ = nullptr;
    if (lastActed_ && lastActed_->isVisible()) holder_ = lastActed_;
    for (const QPointer<QWidget>& surface : surfaces_)
        if (!holder_ && surface && surface->isVisible()) holder_ = surface;
    return holder_;
}

QWidget* KivAlertSurfaces::surfaceOf(QObject* object) const {
    for (auto* widget = qobject_cast<QWidget*>(object); widget; widget = widget->parentWidget())
        for (const QPointer<QWidget>& surface : surfaces_)
            if (surface == widget) return surface;
    return nullptr;
}

bool KivAlertSurfaces::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        // A press outside the surfaces leaves the last one remembered.
        if (QWidget* surface = surfaceOf(watched)) lastActed_ = surface;
        break;
    case QEvent::Show:
    case QEvent::Hide:
        if (surfaces_.contains(qobject_cast<QWidget*>(watched))) tellSurfacesChanged();
        break;
    default: break;
    }
    return false;
}

void KivAlertSurfaces::tellSurfacesChanged() {
    // Told on the next turn of the event loop: a surface hides and goes while it is destroyed,
    // when its presenter must not draw any more.
    if (changeQueued_) return;
    // Several changes before the queued call runs give one signal.
    changeQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        // Lowered before the signal, so a change made by a listener queues another round.
        changeQueued_ = false;
        surfaces_.removeAll(nullptr);
        emit surfacesChanged();
    }, Qt::QueuedConnection);
}
