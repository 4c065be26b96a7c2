// Placing a window on its screen and following that screen's changes.
#include "surfaces/window_screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// How long after a change of screen a size Qt gives the window is still the change's: Qt gives it
// within the few events that follow the placement the change asked for, and a size given later
// (the user's, a window manager's) is the window's own. Left running, the wait would place a later,
// unrelated resize or show.
constexpr double screenChangeSettlingSeconds = 2.0;

// The screen's usable area less the part of a pixel Qt may count past its far edges: at a
// fractional scale it rounds them to whole pixels of the desktop's (1600 screen pixels at 1.5 are
// 1067 of them, not 1066.7), and a window flush with such an edge would stand past the screen.
QRect wholeUsableArea(const QScreen& screen) {
    const QRect available = screen.availableGeometry();
    const qreal scale = screen.devicePixelRatio();
    return scale == std::floor(scale) ? available : available.adjusted(0, 0, -1, -1);
}

// The screen that holds a window's frame: the one under its middle, as Qt names the screen of a
// window the window system moved, so that a window dropped mostly on a screen is fitted to that
// screen in its pixels (the one under its corner may be the screen it left, whose pixels are not
// the window's); else the one under its corner (a window larger than a small screen, held there
// by its title row); else the one nearest to that corner (a place left on a screen that is gone).
QScreen* screenHolding(const QRect& frame) {
    if (QScreen* middle = QGuiApplication::screenAt(frame.center())) return middle;
    const QPoint corner = frame.topLeft();
    if (QScreen* under = QGuiApplication::screenAt(corner)) return under;
    QScreen* nearest = nullptr;
    qint64 nearestDistance = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        const qint64 dx = std::max({area.left() - corner.x(), 0, corner.x() - area.right()});
        const qint64 dy = std::max({area.top() - corner.y(), 0, corner.y() - area.bottom()});
        if (!nearest || dx * dx + dy * dy < nearestDistance) {
            nearest = screen;
            nearestDistance = dx * dx + dy * dy;
        }
    }
    return nearest;
}

}  // namespace

WindowScreenFit::WindowScreenFit(QWidget& window, const std::optional<QSize>& fixed, const QSize& minimum,
                                 const Clock& clock)
    : QObject(&window), window_(window), clock_(clock), fixed_(fixed), minimum_(minimum) {
    window_.installEventFilter(this);
}

bool WindowScreenFit::settlingAfterScreenChange() const {
    return screenChangeSettlesAt_ && clock_.uptime() < *screenChangeSettlesAt_;
}

void WindowScreenFit::place(const std::optional<QRect>& trayIcon) {
    // A maximised or full-screen window is the window manager's to place.
    if (window_.isMaximized() || window_.isFullScreen()) return;
    // A shown window is read and moved through its native window: the window system moves it there
    // (a drag), in the pixels of the screen it is on, and the widget hears of that later, with the
    // frame it last knew of, which lags behind a change of screen. A hidden one through the widget,
    // whose place its native window takes when it is shown.
    QWindow* native = window_.windowHandle();
    const bool shown = native && window_.isVisible();
    const QPoint standing = shown ? native->framePosition() : window_.pos();
    // The screen that holds where the window stands, shown or not, rather than the one Qt names:
    // Qt 6.11 may name a dropped window's new screen only after a placement its new place asked
    // for, and a window fitted to the screen it left would be sent back there, and on again by the
    // change of screen that follows.
    placedFrame_ = frameMargins();
    QScreen* screen = trayIcon ? QGuiApplication::screenAt(trayIcon->center())
                               : screenHolding(QRect(standing, window_.size().grownBy(placedFrame_)));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = wholeUsableArea(*screen);
    const bool narrowerThanMinimum = area.width() - placedFrame_.left() - placedFrame_.right() < minimum_.width();
    QSize own = sizeInPoints_.value_or(window_.size());
    // Taken from a screen narrower than its minimum to one that holds it, the window has the size
    // it had before that screen cut it again, whatever size it was given on the way (the pixels it
    // had there taken for points, as Qt 6.8 and 6.11 may hand it), until it reads that size with
    // no other scale's pixels pending.
    if (uncutSize_ && !narrowerThanMinimum) own = *uncutSize_;
    const WindowPlace place =
        windowPlace({fixed_.value_or(own), minimum_}, area, placedFrame_, trayIcon, standing);
    // The size it is cut from is the one it was last placed at on a screen that held it: on the
    // way to the narrow screen it may be handed that size in the new screen's points (Qt 6.8).
    if (narrowerThanMinimum) {
        if (!uncutSize_) uncutSize_ = placedSize_.isValid() ? placedSize_ : own;
    } else if (uncutSize_ && !sizeInPoints_ && window_.size() == *uncutSize_) {
        uncutSize_.reset();
    }
    placedSize_ = place.size;
    if (fixed_) window_.setFixedSize(place.size);
    // Narrower than its minimum only on a screen narrower than that.
    else window_.setMinimumSize(minimum_.width() > place.size.width() ? QSize(place.size.width(), minimum_.height())
                                                                       : minimum_);
    // A fixed size the same as before resizes nothing, also where Qt has meanwhile given the window
    // another size of its own.
    window_.resize(place.size);
    if (shown) native->setFramePosition(place.frameOrigin);
    else window_.move(place.frameOrigin);
}

bool WindowScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && window_.isWindow()) {
        if (event->type() == QEvent::Resize) noteSize();
        if (event->type() == QEvent::Show) {
            followWindow();
        } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
                   frameMargins() != placedFrame_) {
            // Only a new frame places it again (one drawn after the window is shown, or the same
            // frame in another screen's pixels): a window the user drags stays where it is dropped.
            // Once Qt has done with the move: a drop on a screen of another scale reaches the
            // widget before the window's screen, its frame and its place are all the new screen's.
            placeSoon();
        } else if (event->type() == QEvent::Resize && settlingAfterScreenChange() &&
                   window_.size() != placedSize_) {
            // Some Qt releases give the window back its size from before the change of screen only
            // after the placement that change asked for; the first such size is placed again, once,
            // so that a window manager that insists on a size of its own is not argued with.
            screenChangeSettlesAt_.reset();
            placeSoon();
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowScreenFit::noteSize() {
    // A window system that keeps a window's pixels as it crosses to a screen of another scale (Qt's
    // X11 platform) has Qt give it those pixels as the new screen's points, twice or half its size:
    // that is no size of the window's, which keeps the one it had in points. Any other size, the
    // user's among them, is the window's own.
    // Qt gives those pixels either once the window has the new screen's scale or, from Qt 6.11,
    // while it still has the old one, just before the change of screen: then the size given last at
    // the old scale is the one the window had a moment before, in the other screen's pixels.
    const qreal scale = window_.devicePixelRatioF();
    const auto pixelsOf = [&](const QSize& before, const QSize& now) {
        if (!before.isValid()) return false;
        const QSizeF pixelsKept = QSizeF(before) * (seenScale_ / scale);
        return std::abs(now.width() - pixelsKept.width()) <= 1 && std::abs(now.height() - pixelsKept.height()) <= 1;
    };
    sizeInPoints_.reset();
    if (seenSize_.isValid() && scale != seenScale_) {
        const bool earlierIsRecent = clock_.uptime() - earlierSizeSeenAt_ < screenChangeSettlingSeconds;
        if (pixelsOf(seenSize_, window_.size())) sizeInPoints_ = seenSize_;
        else if (earlierIsRecent && pixelsOf(earlierSize_, seenSize_)) sizeInPoints_ = earlierSize_;
        if (sizeInPoints_) placeSoon();
    } else if (window_.size() != seenSize_) {
        earlierSize_ = seenSize_;
        earlierSizeSeenAt_ = clock_.uptime();
    }
    seenSize_ = sizeInPoints_.value_or(window_.size());
    seenScale_ = scale;
}

void WindowScreenFit::followWindow() {
    QWindow* native = window_.windowHandle();
    if (native == followedWindow_) return;
    disconnect(windowScreen_);
    followedWindow_ = native;
    if (!native) return;
    windowScreen_ = connect(native, &QWindow::screenChanged, this, [this](QScreen* screen) {
        screenChangeSettlesAt_ = clock_.uptime() + screenChangeSettlingSeconds;
        followScreen(screen);
        placeSoon();
    });
    followScreen(native->screen());
}

void WindowScreenFit::placeSoon() {
    // Once Qt has done with the change: it gives the window the size it had in the new screen's
    // pixels after telling the change, and would undo a size given meanwhile.
    QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
}

void WindowScreenFit::followScreen(QScreen* screen) {
    for (const QMetaObject::Connection& connection : screenChanges_) disconnect(connection);
    screenChanges_.clear();
    if (!screen) return;
    const auto placeAgain = [this] { placeSoon(); };
    screenChanges_ = {connect(screen, &QScreen::geometryChanged, this, placeAgain),
                      connect(screen, &QScreen::availableGeometryChanged, this, placeAgain),
                      connect(screen, &QScreen::logicalDotsPerInchChanged, this, placeAgain)};
}

QMargins WindowScreenFit::frameMargins() const {
    // The native window's, which follow its screen's pixels at once, where the widget's lag behind.
    if (const QWindow* native = window_.windowHandle()) return native->frameMargins();
    return {};
}
