// Placing the panel's window on its screen and following that screen's changes.
#include "panel/panel_screen_fit.h"

#include "panel/panel_window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

PanelScreenFit::PanelScreenFit(QWidget& window, const QSize& natural)
    : QObject(&window), window_(window), natural_(natural) {
    window_.installEventFilter(this);
}

void PanelScreenFit::place(const std::optional<QRect>& trayIcon) {
    QScreen* screen = trayIcon ? QGuiApplication::screenAt(trayIcon->center()) : window_.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    placedFrame_ = frameMargins();
    const PanelWindowPlace place =
        panelWindowPlace(natural_, screen->availableGeometry(), placedFrame_, trayIcon, window_.pos());
    window_.setFixedSize(place.size);
    // A shown window through its native window: the widget reckons its frame with the margins it
    // last heard of, which lag behind a change of screen. A hidden one through the widget, whose
    // place its native window takes when it is shown.
    QWindow* native = window_.windowHandle();
    if (native && window_.isVisible()) native->setFramePosition(place.frameOrigin);
    else window_.move(place.frameOrigin);
}

bool PanelScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && window_.isWindow()) {
        if (event->type() == QEvent::Show) {
            followWindow();
        } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
                   frameMargins() != placedFrame_) {
            // Only a new frame places it again (one drawn after the window is shown, or the same
            // frame in another screen's pixels): a window the user drags stays where it is dragged.
            place();
        }
    }
    return QObject::eventFilter(watched, event);
}

void PanelScreenFit::followWindow() {
    QWindow* native = window_.windowHandle();
    if (native == followedWindow_) return;
    disconnect(windowScreen_);
    followedWindow_ = native;
    if (!native) return;
    windowScreen_ = connect(native, &QWindow::screenChanged, this, [this](QScreen* screen) {
        followScreen(screen);
        placeSoon();
    });
    followScreen(native->screen());
}

void PanelScreenFit::placeSoon() {
    // Once Qt has done with the change: it gives the window the size it had in the new screen's
    // pixels after telling the change, and would undo a size given meanwhile.
    QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
}

void PanelScreenFit::followScreen(QScreen* screen) {
    for (const QMetaObject::Connection& connection : screenChanges_) disconnect(connection);
    screenChanges_.clear();
    if (!screen) return;
    const auto placeAgain = [this] { placeSoon(); };
    screenChanges_ = {connect(screen, &QScreen::geometryChanged, this, placeAgain),
                      connect(screen, &QScreen::availableGeometryChanged, this, placeAgain),
                      connect(screen, &QScreen::logicalDotsPerInchChanged, this, placeAgain)};
}

QMargins PanelScreenFit::frameMargins() const {
    // The native window's, which follow its screen's pixels at once, where the widget's lag behind.
    if (const QWindow* native = window_.windowHandle()) return native->frameMargins();
    return {};
}
