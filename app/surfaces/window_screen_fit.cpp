// Placing the panel's window on its screen and following that screen's changes.
#include "surfaces/window_screen_fit.h"

#include "surfaces/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace {

// The screen's usable area less the part of a pixel Qt may count past its far edges: at a
// fractional scale it rounds them to whole pixels of the desktop's (1600 screen pixels at 1.5 are
// 1067 of them, not 1066.7), and a window flush with such an edge would stand past the screen.
QRect wholeUsableArea(const QScreen& screen) {
    const QRect available = screen.availableGeometry();
    const qreal scale = screen.devicePixelRatio();
    return scale == std::floor(scale) ? available : available.adjusted(0, 0, -1, -1);
}

}  // namespace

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
        panelWindowPlace(natural_, wholeUsableArea(*screen), placedFrame_, trayIcon, window_.pos());
    placedSize_ = place.size;
    window_.setFixedSize(place.size);
    // A fixed size the same as before resizes nothing, also where Qt has meanwhile given the window
    // another size of its own.
    window_.resize(place.size);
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
        } else if (event->type() == QEvent::Resize && resizeAfterScreenChange_ && window_.size() != placedSize_) {
            // Some Qt releases give the window back its size from before the change of screen only
            // after the placement that change asked for; the first such size is placed again, once,
            // so that a window manager that insists on a size of its own is not argued with.
            resizeAfterScreenChange_ = false;
            placeSoon();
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
        resizeAfterScreenChange_ = true;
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
