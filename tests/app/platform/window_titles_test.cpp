// The application's windows on a real X screen, as a window manager's title bar and task list read
// them: each carries its own title alone (the plain panel "Kiv Control", the Activity window "Kiv
// Activity" and the pet "Session pet", with nothing Qt adds after them), the application's own
// icon at every size task lists draw, and the instance name its desktop entry names.
#include <QDeadlineTimer>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "application_folder.h"
#include "design/look/kiv_app_icon.h"
#include "platform/desktop/launch_at_login.h"
#include "platform/x11/x11_client_windows.h"
#include "support-app/private_x_server.h"
#include "support-app/x11_properties.h"

namespace {

// The windows that the process `pid` shows, each with its title.
QHash<xcb_window_t, QString> shownWindows(xcb_connection_t* connection, qint64 pid) {
    const X11ClientWindows windows(connection);
    QHash<xcb_window_t, QString> titled;
    for (const X11ClientWindow& shown : windows.windows())
        if (qint64(shown.pid) == pid) titled.insert(shown.window, windows.windowTitle(shown.window));
    return titled;
}

QSet<QString> titlesOf(const QHash<xcb_window_t, QString>& windows) {
    return QSet<QString>(windows.cbegin(), windows.cend());
}

// Pings each window as a window manager does (_NET_WM_PING) and waits until every answer is back
// on the root window: the application answers a ping when its event loop reaches it, so whatever
// it had queued before (a title set on showing, the events of its start) has reached the server by
// then. False when an answer is missing at the deadline.
bool pingsAnswered(xcb_connection_t* connection, const QList<xcb_window_t>& windows, const QDeadlineTimer& deadline) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = x11Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = x11Atom(connection, "_NET_WM_PING");
    QSet<std::uint32_t> waiting;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = windows[i];
        event.type = protocols;
        event.data.data32[0] = ping;
        event.data.data32[1] = std::uint32_t(i + 1);  // the stamp the answer carries back
        event.data.data32[2] = windows[i];
        xcb_send_event(connection, 0, windows[i], XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        waiting.insert(std::uint32_t(i + 1));
    }
    xcb_flush(connection);
    while (!waiting.isEmpty()) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(connection), &std::free);
        if (!event) {
            if (deadline.hasExpired() || xcb_connection_has_error(connection)) return false;
            QThread::msleep(10);
            continue;
        }
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
        const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        if (answer->window == root && answer->type == protocols && answer->data.data32[0] == ping)
            waiting.remove(answer->data.data32[1]);
    }
    return true;
}

// The application, started once for the suite on an X server of its own: a stand-in helper that
// answers every run with a refusal, no tray (the plain window stands in for the icon), and a test
// home that opens the Activity window at start, beside it and the pet.
class ShownWindows : public testing::Test {
protected:
    static void SetUpTestSuite() {
        QString failure;
        server_ = PrivateXServer::start(failure, {QStringLiteral("1600x1000x24")}).release();
        if (!server_) {
            skipped_ = failure.toStdString();
            return;
        }
        connection_ = xcb_connect(nullptr, nullptr);
        folder_ = new ApplicationFolder("#!/bin/sh\necho '{\"ok\":false,\"message\":\"stand-in\",\"details\":{}}'\n");
        QProcessEnvironment environment = folder_->onXWithoutTray();
        environment.insert(QStringLiteral("KIV_CONTROL_TEST_HOME"), folder_->path(QStringLiteral("home")));
        environment.insert(QStringLiteral("KIV_CONTROL_TEST_OPEN_MEMORY"), QStringLiteral("1"));
        application_ = new QProcess;
        application_->setProcessEnvironment(environment);
        application_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        application_->setStandardOutputFile(QProcess::nullDevice());
        application_->start(folder_->application(), {});
        if (!application_->waitForStarted(10'000)) return;
        const QDeadlineTimer deadline(60'000);
        while (!deadline.hasExpired() && (windows_ = shownWindows(connection_, application_->processId())).size() < 3)
            QThread::msleep(50);
        // The titles and icons are set before the windows are shown; once the application has
        // answered a ping on each, what it did on showing them is on the server too.
        answered_ = pingsAnswered(connection_, windows_.keys(), deadline);
    }
    static void TearDownTestSuite() {
        if (application_) {
            application_->kill();
            application_->waitForFinished(10'000);
        }
        delete application_;
        delete folder_;
        if (connection_) xcb_disconnect(connection_);
        delete server_;
    }
    void SetUp() override {
        if (!server_) GTEST_SKIP() << skipped_;
        ASSERT_EQ(xcb_connection_has_error(connection_), 0);
        ASSERT_TRUE(answered_) << "the application answered no ping on its windows";
        ASSERT_EQ(windows_.size(), 3) << "the application showed its three windows";
    }

    static inline PrivateXServer* server_ = nullptr;
    static inline std::string skipped_;
    static inline xcb_connection_t* connection_ = nullptr;
    static inline ApplicationFolder* folder_ = nullptr;
    static inline QProcess* application_ = nullptr;
    static inline QHash<xcb_window_t, QString> windows_;
    static inline bool answered_ = false;
};

TEST_F(ShownWindows, eachWindowIsTitledWithItsOwnNameAlone) {
    const QSet<QString> expected{QStringLiteral("Kiv Control"), QStringLiteral("Kiv Activity"),
                                 QStringLiteral("Session pet")};
    // None has been titled again since it showed.
    const QSet<QString> titles = titlesOf(shownWindows(connection_, application_->processId()));
    EXPECT_EQ(titles, expected) << "the windows are titled: " << QStringList(titles.values()).join(QStringLiteral(" | ")).toStdString();
}

// The Activity window carried a generic picture of 48 pixels, and no desktop entry named its
// instance: task lists showed a blank window for "Kiv Activity".
TEST_F(ShownWindows, eachWindowCarriesTheApplicationsOwnIconAtEverySizeAndItsEntrysName) {
    QList<int> sizes(kivAppIconPixels.begin(), kivAppIconPixels.end());
    for (auto window = windows_.cbegin(); window != windows_.cend(); ++window) {
        SCOPED_TRACE(window.value().toStdString());
        const QMap<int, QImage> pictures = x11IconPictures(connection_, window.key());
        EXPECT_EQ(pictures.keys(), sizes);
        for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture)
            EXPECT_TRUE(picture.value() == kivAppIconPicture(picture.key()).convertToFormat(QImage::Format_ARGB32))
                << "the picture of " << picture.key() << " pixels is the application's icon";
        // WM_CLASS holds the instance name, then the class, each ended by a zero byte.
        const QByteArray windowClass = x11Property(connection_, window.key(), "WM_CLASS");
        EXPECT_EQ(QString::fromUtf8(windowClass.left(windowClass.indexOf('\0'))), applicationDesktopId());
    }
}

}  // namespace
