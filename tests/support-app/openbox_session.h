#pragma once
// openbox managing the X server DISPLAY names for a test, with a connection of the test's own to
// that server: started with its settings under a home folder of its own, ready once it has said
// it manages the screen, stopped with the session.

#include <QProcess>
#include <QString>
#include <memory>
#include <xcb/xcb.h>

#include "support-app/test_folder.h"

class OpenboxSession {
public:
    OpenboxSession() = default;
    OpenboxSession(const OpenboxSession&) = delete;
    OpenboxSession& operator=(const OpenboxSession&) = delete;
    ~OpenboxSession();

    // Starts openbox and waits up to `settleMilliseconds` for it to manage the screen; false, with
    // the reason, when it cannot.
    bool start(QString& failure, int settleMilliseconds);
    xcb_connection_t* connection() const { return connection_; }

private:
    TestFolder home_{"kiv-openbox"};
    std::unique_ptr<QProcess> manager_;
    xcb_connection_t* connection_ = nullptr;
};
