#pragma once
// Keeps one of the application's windows (the control panel, the Activity window) whole on the
// screen it stands on: it places the window (the tray's panel at the tray icon, any other where it
// stands) within the usable area of its screen, cut to that area where the screen is too small for
// it (never below its minimum, but for the width of a screen narrower than that), coming back to its
// own size on a screen that holds it, and places it again whenever that changes: the window taken to
// another screen, its screen gone, resized or scaled, a bar of the desktop come or gone, or the
// frame the window manager draws around it once it is shown.

#include <QList>
#include <QMargins>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <optional>

#include "models/time/clock.h"
#include "surfaces/window_placement.h"

class QScreen;
class QWidget;
class QWindow;

class WindowScreenFit : public QObject {
    Q_OBJECT
public:
    // Fits `window`, which keeps the size `fixed` where the screen holds it (the panel), or without
    // it the size it has, the user's (the Activity window), cut to no less than `minimum`; the
    // object lives as the window's child. `clock` times the moments after a change of screen.
    WindowScreenFit(QWidget& window, const std::optional<QSize>& fixed, const QSize& minimum = {1, 1},
                    const Clock& clock = Clock::system());

    // At the tray icon's rectangle `trayIcon` on the screen that holds it; without one, where the
    // window stands, on the screen it stands on, moved in as far as it must.
    void place(const std::optional<QRect>& trayIcon = std::nullopt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Follows the native window the shown widget now has, and its screen.
    void followWindow();
    // Notes the size the window was given, and whether it is its own.
    void noteSize();
    void followScreen(QScreen* screen);
    void placeSoon();
    QMargins frameMargins() const;

    // Whether a change of screen happened within the last moments, on the clock's uptime.
    bool settlingAfterScreenChange() const;

    QWidget& window_;
    const Clock& clock_;
    std::optional<QSize> fixed_;
    QSize minimum_;
    QPointer<QWindow> followedWindow_;
    QMetaObject::Connection windowScreen_;
    QList<QMetaObject::Connection> screenChanges_;
    // The frame the window was last placed with: a window manager that frames it after it is shown
    // changes it, and the window is placed again.
    QMargins placedFrame_;
    // The size the window was last placed with, and, while it runs, the time after a change of
    // screen in which a size Qt gives the window is placed again.
    QSize placedSize_;
    // The size the window had before a screen narrower than its minimum cut it: taken to a screen
    // that holds it, it has that size again.
    std::optional<QSize> uncutSize_;
    std::optional<double> screenChangeSettlesAt_;
    // The window's size in points as last seen, and the scale it was seen at; and its own size
    // while Qt gives it another scale's pixels as points, until it is placed again.
    QSize seenSize_;
    qreal seenScale_ = 1;
    // The size seen before the last one at the same scale, and when that last one came.
    QSize earlierSize_;
    double earlierSizeSeenAt_ = 0;
    std::optional<QSize> sizeInPoints_;
};
