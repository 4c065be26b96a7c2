// Selecting raw button presses on the root windows and telling ours from the rest.
#include "platform/windows/outside_click_monitor_x11.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSet>
#include <QWindow>
#include <cstdlib>
#include <xcb/xinput.h>

namespace {

// Deep enough for any window manager's frames around a client window.
constexpr int outsideClickWindowDepth = 16;

// xcb hands over replies allocated with malloc, so they are released with free on each return
// path.
template <typename Reply>
using OutsideClickReply = std::unique_ptr<Reply, decltype(&std::free)>;

}  // namespace

std::unique_ptr<X11OutsideClickMonitor> X11OutsideClickMonitor::create(
    xcb_connection_t* connection, std::function<bool()> desktopPressesNeedCatching) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present) return nullptr;
    // 2.1 and later deliver raw events of the master devices, so each press arrives once.
    OutsideClickReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr),
        &std::free);
    // The server may answer with a lower version than the one asked for: 2.1 is refused here,
    // while 2.2 and 3.0 pass.
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 2))
        return nullptr;
    return std::unique_ptr<X11OutsideClickMonitor>(
        new X11OutsideClickMonitor(connection, extension->major_opcode, std::move(desktopPressesNeedCatching)));
}

X11OutsideClickMonitor::X11OutsideClickMonitor(xcb_connection_t* connection, std::uint8_t inputOpcode,
                                               std::function<bool()> desktopPressesNeedCatching)
    : connection_(connection), inputOpcode_(inputOpcode),
      desktopPressesNeedCatching_(std::move(desktopPressesNeedCatching)) {
    // The filter stays registered for the monitor's whole life, not just while installed; between
    // watches the null watch_ makes it pass events on.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11OutsideClickMonitor::~X11OutsideClickMonitor() {
    remove();
    // The application object may already be gone when the monitor is destroyed.
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
}

// Removing first gives each watch its own QObject, so a press queued under the earlier callback
// cannot reach the new one.
void X11OutsideClickMonitor::install(std::function<void()> onClick) {
    remove();
    onClick_ = std::move(onClick);
    watch_ = new QObject();
    selectRawPresses(true);
    if (desktopPressesNeedCatching_ && desktopPressesNeedCatching_())
        catcher_ = DesktopClickCatcher::showWhereNoDesktopWindow(connection_);
}

void X11OutsideClickMonitor::remove() {
    if (!watch_) return;
    // Queued reports capture the monitor itself, so they must go with their target before the
    // callback is cleared or the monitor destroyed.
    delete watch_.data();
    onClick_ = {};
    selectRawPresses(false);
    catcher_.reset();
}

void X11OutsideClickMonitor::selectRawPresses(bool on) {
    // The request reads its mask words straight after the header, so the bits must directly follow
    // it; the length 1 counts 32-bit words. Zero bits end the selection.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, on ? std::uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS) : 0u};
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screen.rem;
         xcb_screen_next(&screen))
        xcb_input_xi_select_events(connection_, screen.data->root, 1, &mask.head);
    xcb_flush(connection_);
}

bool X11OutsideClickMonitor::isRawPrimaryOrSecondaryPress(const xcb_generic_event_t* event, std::uint8_t inputOpcode) {
    // The top bit only marks an event sent by another client, so it is masked off before the type
    // is compared.
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC) return false;
    const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
    // For a raw press, detail is the button number; the middle button (2) and the wheel (4 and up)
    // do not count.
    return raw->extension == inputOpcode && raw->event_type == XCB_INPUT_RAW_BUTTON_PRESS &&
           (raw->detail == 1 || raw->detail == 3);
}

bool X11OutsideClickMonitor::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!watch_ || eventType != "xcb_generic_event_t") return false;
    if (!isRawPrimaryOrSecondaryPress(static_cast<const xcb_generic_event_t*>(message), inputOpcode_)) return false;
    // The press is judged on the next turn, off Qt's event dispatch; raw events are ours alone.
    QMetaObject::invokeMethod(
        watch_.data(),
        [this] {
            if (pointerIsOverOwnWindow()) return;
            // A copy, so that the click may remove the watch while it runs.
            if (const std::function<void()> onClick = onClick_) onClick();
        },
        Qt::QueuedConnection);
    return true;
}

// Each query names the child of the given window that holds the pointer, so the walk costs one
// round trip per level. With a root, a frame and our client window, the third pass finds the
// match. Reaching a window without such a child, or the depth limit, means the press was outside.
bool X11OutsideClickMonitor::pointerIsOverOwnWindow() const {
    QSet<xcb_window_t> own;
    // The handle is tested first because winId() would create a native window for one that has
    // none yet.
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && window->isVisible()) own.insert(xcb_window_t(window->winId()));
    // Down from the root through the window manager's frames to the window under the pointer.
    xcb_window_t window = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    for (int depth = 0; depth < outsideClickWindowDepth && window != XCB_NONE; ++depth) {
        if (own.contains(window)) return true;
        OutsideClickReply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, window), nullptr), &std::free);
        // A window may vanish during the walk; the press then counts as outside.
        if (!pointer) return false;
        window = pointer->child;
    }
    return false;
}
