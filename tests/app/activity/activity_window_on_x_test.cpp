// The Activity window as openbox frames it on a small screen (a private X server): on a 1280x720
// screen, which holds the window at its own size with its decorations, the whole frame opens
// inside the screen; on a 1280x800 screen at scale 1.5, lower than the window's least height, its
// title bar, where it is dragged from, stays on the screen.
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "activity/activity_window.h"
#include "activity/activity_window_presenter.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/openbox_session.h"
#include "support-app/private_x_server.h"
#include "support-app/x11_properties.h"

namespace {

constexpr const char* activityOnXChildVariable = "KIV_ACTIVITY_ON_X_CHILD";
// Bounds a broken change only; the waits end as soon as openbox has framed the window.
constexpr int activityOnXSettleMilliseconds = 20'000;

// The window's frame on the X server, decorations included, in the X server's pixels: the window
// manager's frame around it where one frames it.
QRect frameOnX(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr),
        &std::free);
    if (!geometry || !place) return {};
    const QByteArray extents = x11Property(connection, window, "_NET_FRAME_EXTENTS");
    if (extents.size() < 16) return {};
    const auto* sides = reinterpret_cast<const std::uint32_t*>(extents.constData());
    const QRect client(place->dst_x, place->dst_y, geometry->width, geometry->height);
    return client.adjusted(-int(sides[0]), -int(sides[2]), int(sides[1]), int(sides[3]));
}

class ActivityWindowOnXChild : public ControllerFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(activityOnXChildVariable))
            GTEST_SKIP() << "runs only inside ActivityWindowOnX, on its private X server";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QString failure;
        ASSERT_TRUE(openbox_.start(failure, activityOnXSettleMilliseconds)) << failure.toStdString();
        connection_ = openbox_.connection();
    }

    // The window opened by its presenter, once openbox has framed it and the window has been
    // placed for that frame: its frame on the X server.
    QRect openedFrame(ActivityWindowPresenter& presenter) {
        presenter.show(model());
        EXPECT_NE(presenter.window(), nullptr);
        if (!presenter.window()) return {};
        EXPECT_TRUE(QTest::qWaitForWindowExposed(presenter.window()->windowHandle(), activityOnXSettleMilliseconds));
        const auto id = xcb_window_t(presenter.window()->winId());
        QRect frame;
        QRect before;
        // Settled: the frame is known and stands still over several turns.
        processEventsUntil(
            [&] {
                xcb_flush(connection_);
                before = std::exchange(frame, frameOnX(connection_, id));
                QTest::qWait(100);
                return !frame.isEmpty() && frame == before;
            },
            activityOnXSettleMilliseconds);
        return frame;
    }

    OpenboxSession openbox_;
    xcb_connection_t* connection_ = nullptr;
};

TEST_F(ActivityWindowOnXChild, TheFrameOpensInsideAScreenThatHoldsIt) {
    ActivityWindowPresenter presenter(preferences);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1280, 720));
    for (const char* opening : {"first", "again where it was left"}) {
        SCOPED_TRACE(opening);
        const QRect frame = openedFrame(presenter);
        ASSERT_FALSE(frame.isEmpty()) << "openbox frames the window";
        EXPECT_GT(frame.height(), ActivityWindowPresenter::contentSize.height()) << "the frame has its title bar";
        EXPECT_TRUE(screen.contains(frame)) << "the frame " << frame.x() << "," << frame.y() << " " << frame.width()
                                            << "x" << frame.height() << " leaves the screen";
        EXPECT_EQ(presenter.window()->size(), ActivityWindowPresenter::contentSize) << "at its own size";
        presenter.window()->close();
        processPendingEvents();
    }
}

TEST_F(ActivityWindowOnXChild, ATitleBarStaysOnAScreenLowerThanTheWindowsLeastHeight) {
    ActivityWindowPresenter presenter(preferences);
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    ASSERT_EQ(scale, 1.5);
    const QRect frame = openedFrame(presenter);
    ASSERT_FALSE(frame.isEmpty()) << "openbox frames the window";
    const QRect screenPixels(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size() * scale);
    EXPECT_GE(frame.top(), screenPixels.top());
    EXPECT_GE(frame.left(), screenPixels.left());
    EXPECT_LE(frame.right(), screenPixels.right()) << "the title row's buttons are on the screen";
    EXPECT_EQ(presenter.window()->height(), ActivityWindowPresenter::minimumContentSize.height());
}

TEST(ActivityWindowOnX, OnASmallScreenTheFrameOpensOnIt) {
    runChildTestsOnPrivateXServer(activityOnXChildVariable, QStringLiteral("ActivityWindowOnXChild.TheFrame*"), 1, {},
                                  {QStringLiteral("1280x720x24")});
    QProcessEnvironment scaled;
    scaled.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    runChildTestsOnPrivateXServer(activityOnXChildVariable, QStringLiteral("ActivityWindowOnXChild.ATitleBar*"), 1,
                                  scaled, {QStringLiteral("1280x800x24")});
}

}  // namespace
