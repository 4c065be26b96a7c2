#pragma once
// Keeps the control panel's window whole on the screen it stands on: it places the window (at the
// tray icon, or where the plain window stands) within the usable area of its screen, cut to that
// area where the screen is too small for it, and places it again whenever that changes: the window
// taken to another screen, the screen resized or scaled, a bar of the desktop come or gone, or the
// frame the window manager draws around the plain window once it is shown.

#include <QList>
#include <QMargins>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <optional>

class QScreen;
class QWidget;
class QWindow;

class PanelScreenFit : public QObject {
    Q_OBJECT
public:
    // Fits `window`, whose own size is `natural`; the object lives as the window's child.
    PanelScreenFit(QWidget& window, const QSize& natural);

    // At the tray icon's rectangle `trayIcon` on the screen that holds it; without one, where the
    // window stands, on the screen it stands on, moved in as far as it must.
    void place(const std::optional<QRect>& trayIcon = std::nullopt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Follows the native window the shown widget now has, and its screen.
    void followWindow();
    void followScreen(QScreen* screen);
    void placeSoon();
    QMargins frameMargins() const;

    QWidget& window_;
    QSize natural_;
    QPointer<QWindow> followedWindow_;
    QMetaObject::Connection windowScreen_;
    QList<QMetaObject::Connection> screenChanges_;
    // The frame the window was last placed with: a window manager that frames it after it is shown
    // changes it, and the window is placed again.
    QMargins placedFrame_;
    // The size the window was last placed with, and whether a size Qt gives it after a change of
    // screen is still to be placed again.
    QSize placedSize_;
    bool resizeAfterScreenChange_ = false;
};
