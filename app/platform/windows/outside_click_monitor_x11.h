#pragma once
// Outside clicks on an X11 display: raw presses of buttons 1 and 3 selected on the root windows
// through XInput 2 on Qt's own connection, whose events reach the application's native event
// filter. A press counts when the window under the pointer is none of this application's. Where
// presses on the desktop reach no X window (XWayland), a clear window catches them while installed.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <xcb/xcb.h>

#include "platform/windows/desktop_click_catcher.h"
#include "platform/windows/outside_click_monitor.h"

class X11OutsideClickMonitor final : public OutsideClickMonitor, public QAbstractNativeEventFilter {
public:
    // Null when the server offers no XInput 2.2. `connection` must outlive the monitor.
    // `desktopPressesNeedCatching`, asked at each install: the desktop's presses reach no X window
    // unless the monitor stands one there.
    static std::unique_ptr<X11OutsideClickMonitor> create(xcb_connection_t* connection,
                                                          std::function<bool()> desktopPressesNeedCatching);
    ~X11OutsideClickMonitor() override;

    void install(std::function<void()> onClick) override;
    void remove() override;
    bool isInstalled() const override { return watch_ != nullptr; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The event is a raw press of the primary or secondary button from XInput (major opcode
    // `inputOpcode`).
    static bool isRawPrimaryOrSecondaryPress(const xcb_generic_event_t* event, std::uint8_t inputOpcode);

private:
    X11OutsideClickMonitor(xcb_connection_t* connection, std::uint8_t inputOpcode,
                           std::function<bool()> desktopPressesNeedCatching);
    void selectRawPresses(bool on);
    bool pointerIsOverOwnWindow() const;

    xcb_connection_t* connection_;
    std::uint8_t inputOpcode_;
    std::function<bool()> desktopPressesNeedCatching_;
    std::function<void()> onClick_;
    // Exists while installed; a report queued for the next turn is dropped with it.
    QPointer<QObject> watch_;
    // Stands while installed, where the monitor catches the desktop's presses.
    std::unique_ptr<DesktopClickCatcher> catcher_;
};
