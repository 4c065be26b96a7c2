// Starting openbox, waiting for it to manage the screen, and stopping it.
#include "support-app/openbox_session.h"

#include "support-app/event_loop.h"
#include "support-app/private_x_server.h"
#include "support-app/x11_properties.h"

// Runs openbox for as long as the object lives: start() launches it, connects to the X server and
// waits for the window manager's sign on the root window. The destructor also cleans up after a
// start that failed halfway.
OpenboxSession::~OpenboxSession() {
    if (connection_) xcb_disconnect(connection_);
    if (manager_) {
        manager_->kill();
        manager_->waitForFinished(5000);
    }
}

bool OpenboxSession::start(QString& failure, int settleMilliseconds) {
    manager_ = startOpenbox(home_.path(), failure);
    if (!manager_) return false;
    connection_ = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, so the error must be asked for; the
    // destructor still disconnects it.
    if (xcb_connection_has_error(connection_)) {
        failure = QStringLiteral("no connection to the X server");
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    if (processEventsUntil([&] { return !x11Property(connection_, root, "_NET_SUPPORTING_WM_CHECK").isEmpty(); },
                           settleMilliseconds))
        return true;
    failure = QStringLiteral("openbox did not come to manage the screen");
    return false;
}
