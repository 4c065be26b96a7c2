// The control panel's window on a desktop of four screens, a wide one at scale 1, a laptop's at
// scale 2 too low for the whole panel, one at scale 1.5 and a small one at 2: the plain window and the tray's panel
// lie wholly on the screen they open on, in its own pixels too, the plain window taken to another
// screen is held to that one, and the panel has its own size again on a screen that holds it.
#include <QApplication>
#include <QCursor>
#include <cstdlib>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "panel/control_panel.h"
#include "panel/menu_bar_extra.h"
#include "support-app/event_loop.h"
#include "support-app/fake_status_notifier_host.h"
#include "support-app/private_session_bus.h"

namespace {

class FixedTray final : public TrayPresence {
public:
    explicit FixedTray(bool present) : present_(present) {}
    bool available() const override { return present_; }

private:
    bool present_;
};

class PanelScreensTest : public ControllerFixture {
protected:
    void SetUp() override {
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen->name() == QStringLiteral("wide")) wide_ = screen;
            if (screen->name() == QStringLiteral("laptop")) laptop_ = screen;
            if (screen->name() == QStringLiteral("fractional")) fractional_ = screen;
        }
        ASSERT_TRUE(wide_ && laptop_ && fractional_)
            << "the desktop of four screens (tests/fixtures/offscreen-screens.json)";
        ASSERT_LT(laptop_->availableGeometry().height(), ControlPanel::panelHeight);
    }
    ~PanelScreensTest() override { QApplication::setQuitOnLastWindowClosed(false); }

    // The window, frame and all, lies on `screen`'s usable area, as tall as it can be there.
    static void expectWhollyOn(const ControlPanel& panel, QScreen* screen, const char* when) {
        const QRect available = screen->availableGeometry();
        ASSERT_NE(panel.windowHandle(), nullptr) << when;
        // The native window's frame: the platform's word on where the window stands.
        const QRect frame = panel.windowHandle()->frameGeometry();
        EXPECT_EQ(panel.screen(), screen) << when;
        EXPECT_TRUE(available.contains(frame))
            << when << ": the window's frame is " << frame.width() << "x" << frame.height() << " at " << frame.x()
            << "," << frame.y() << " on a usable area of " << available.width() << "x" << available.height() << " at "
            << available.x() << "," << available.y();
        const int frameHeight = frame.height() - panel.height();
        EXPECT_EQ(panel.height(), std::min(ControlPanel::panelHeight, available.height() - frameHeight)) << when;
        EXPECT_EQ(panel.width(), ControlPanel::panelWidth) << when;
        // The screen's own pixels, as the platform places the window in them: at a scale of 1.5
        // Qt rounds the far edges of the screen's area to whole pixels of the desktop's, and a
        // window flush with such an edge would stand part of a pixel past the screen.
        const qreal scale = screen->devicePixelRatio();
        const int nativeLeft = qRound((frame.x() - screen->geometry().x()) * scale);
        const int nativeTop = qRound((frame.y() - screen->geometry().y()) * scale);
        const QRect native(QPoint(nativeLeft, nativeTop), (frame.size() * scale));
        EXPECT_TRUE(QRect(QPoint(0, 0), nativeSizeOf(screen)).contains(native))
            << when << ": in the screen's " << nativeSizeOf(screen).width() << "x" << nativeSizeOf(screen).height()
            << " pixels the window stands at " << native.x() << "," << native.y() << " and is " << native.width()
            << "x" << native.height();
    }
    // Lets the window settle after it is taken to `screen`: some Qt releases give it back its
    // size from before the change of screen only after the placement the change asked for, and
    // the panel places it again once more. Settled is also the widget holding its native
    // window's place and size: Qt may move the native window onto the new screen while the
    // widget still holds the size it was given in the old screen's pixels, until the placement
    // the change asked for, which runs once Qt has done with the move.
    static void settleOn(const ControlPanel& panel, QScreen* screen) {
        processEventsUntil(
            [&] {
                const QWindow* native = panel.windowHandle();
                return panel.screen() == screen && native && panel.geometry() == native->geometry() &&
                       screen->availableGeometry().contains(native->frameGeometry());
            },
            2'000);
    }
    // The screen's size in its own pixels, as the desktop's fixture gives it.
    static QSize nativeSizeOf(QScreen* screen) {
        return screen->name() == QStringLiteral("wide") ? QSize(1920, 1080) : QSize(1600, 1000);
    }

    QScreen* wide_ = nullptr;
    QScreen* laptop_ = nullptr;
    QScreen* fractional_ = nullptr;
};

}  // namespace

TEST_F(PanelScreensTest, thePlainWindowIsHeldToEachScreenItIsTakenTo) {
    FixedTray noTray(false);
    MenuBarExtra extra(model(), clock, {}, nullptr, &noTray);
    ControlPanel& panel = *extra.builtPanel();
    panel.move(wide_->availableGeometry().topLeft() + QPoint(100, 100));
    processPendingEvents();
    expectWhollyOn(panel, wide_, "on the wide screen");

    panel.move(laptop_->availableGeometry().topLeft() + QPoint(80, 100));
    settleOn(panel, laptop_);
    expectWhollyOn(panel, laptop_, "taken to the laptop's screen");

    panel.move(fractional_->availableGeometry().topRight() + QPoint(-100, 50));
    settleOn(panel, fractional_);
    expectWhollyOn(panel, fractional_, "taken to the far edge of the screen at scale 1.5");

    panel.move(wide_->availableGeometry().topLeft() + QPoint(300, 200));
    settleOn(panel, wide_);
    expectWhollyOn(panel, wide_, "back on the wide screen");
}

// A drag ends with the window system moving the native window, the widget told after it, and the
// window's frame drawn in the pixels of the screen it lands on: wherever the user drops the plain
// window, across screens of any two scales, it stays there.
TEST_F(PanelScreensTest, aDropOnAScreenOfAnotherScaleIsNeverUndone) {
    FixedTray noTray(false);
    MenuBarExtra extra(model(), clock, {}, nullptr, &noTray);
    ControlPanel& panel = *extra.builtPanel();
    panel.move(laptop_->availableGeometry().topLeft() + QPoint(100, 0));
    settleOn(panel, laptop_);
    const struct {
        QScreen* screen;
        QPoint drop;  // from the screen's corner
        const char* name;
    } drops[] = {
        // The window's own corner; on the laptop's screen, too low for the panel, it stands at the
        // top, below its frame.
        {wide_, QPoint(300, 300), "from scale 2 to scale 1"},    {laptop_, QPoint(200, 1), "from scale 1 to scale 2"},
        {wide_, QPoint(600, 200), "from scale 2 to scale 1 again"}, {fractional_, QPoint(50, 10), "from 1 to 1.5"},
        {wide_, QPoint(50, 50), "from 1.5 to 1"},                {laptop_, QPoint(10, 1), "from 1 to 2"},
        {fractional_, QPoint(300, 10), "from 2 to 1.5"},
    };
    for (const auto& drop : drops) {
        const QPoint at = drop.screen->availableGeometry().topLeft() + drop.drop;
        panel.windowHandle()->setPosition(at);
        settleOn(panel, drop.screen);
        processPendingEvents();
        // Within the pixel a fractional scale may round the place to.
        const QPoint moved = panel.windowHandle()->position() - at;
        EXPECT_TRUE(std::abs(moved.x()) <= 1 && std::abs(moved.y()) <= 1)
            << drop.name << ": dropped at " << at.x() << "," << at.y() << ", it stands at "
            << panel.windowHandle()->position().x() << "," << panel.windowHandle()->position().y();
        expectWhollyOn(panel, drop.screen, drop.name);
    }
}

TEST_F(PanelScreensTest, theTrayPanelOpensWhollyOnTheScreenOfItsIcon) {
    FixedTray tray(true);
    MenuBarExtra extra(model(), clock, {}, nullptr, &tray);
    ASSERT_NE(extra.trayIcon(), nullptr);
    // The offscreen tray says nowhere where its icon is: the panel opens at the pointer that clicked.
    const struct {
        QScreen* screen;
        const char* name;
    } opens[] = {{laptop_, "at an icon on the laptop's screen"}, {wide_, "at an icon on the wide screen"},
                 {fractional_, "at an icon on the screen at scale 1.5"}, {laptop_, "at the laptop's screen again"}};
    for (const auto& open : opens) {
        QCursor::setPos(open.screen->availableGeometry().topRight() + QPoint(-10, 10));
        emit extra.trayIcon()->activated();
        processPendingEvents();
        ASSERT_NE(extra.builtPanel(), nullptr);
        ASSERT_TRUE(extra.builtPanel()->isVisible()) << open.name;
        expectWhollyOn(*extra.builtPanel(), open.screen, open.name);
        emit extra.trayIcon()->activated();
        processPendingEvents();
        ASSERT_FALSE(extra.builtPanel()->isVisible()) << open.name << ": a second click closes it";
    }
}

// XFCE's panel at GDK_SCALE=2 says where it was clicked in its own pixels, half the application's
// at scale 1: the panel opened 1,300 px left of an icon near the right edge of the screen. A
// Wayland shell's host counts in the application's pixels, and X knows no pointer over its bar.
TEST_F(PanelScreensTest, theTrayPanelOpensAtTheIconWhateverScaleTheHostCountsIn) {
    QString failure;
    const std::unique_ptr<PrivateSessionBus> bus = PrivateSessionBus::start(failure);
    if (!bus) GTEST_SKIP() << failure.toStdString();
    const QPoint icon = wide_->availableGeometry().topRight() + QPoint(-120, 12);
    const struct {
        const char* name;
        bool waylandShell;
        int hostScale;
        QPoint pointer;
    } hosts[] = {
        {"an X11 panel at the application's scale", false, 1, icon},
        {"an X11 panel at twice the application's scale", false, 2, icon},
        {"a Wayland shell's bar, the pointer last seen elsewhere", true, 1, QPoint(200, 500)},
    };
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.name);
        const QString appName = QStringLiteral("kiv-screens-app-%1-%2").arg(host.waylandShell).arg(host.hostScale);
        {
            FakeStatusNotifierHost panelHost(QDBusConnection::connectToBus(bus->address(), QStringLiteral("kiv-screens-host")),
                                             FakeStatusNotifierHost::Routing::activatesEveryClick);
            StatusNotifierHostTray tray(QDBusConnection::connectToBus(bus->address(), appName), host.waylandShell);
            MenuBarExtra extra(model(), clock, {}, nullptr, &tray);
            ASSERT_TRUE(processEventsUntil([&] { return !panelHost.registered().isEmpty(); })) << "the item registers";
            QCursor::setPos(host.pointer);
            panelHost.click(panelHost.registered().constFirst(), icon / host.hostScale);
            processPendingEvents();
            ASSERT_NE(extra.builtPanel(), nullptr);
            ASSERT_TRUE(extra.builtPanel()->isVisible());
            const QRect frame = extra.builtPanel()->windowHandle()->frameGeometry();
            EXPECT_TRUE(frame.left() <= icon.x() && icon.x() <= frame.right())
                << "the panel spans " << frame.left() << " to " << frame.right() << ", the icon is at " << icon.x();
            expectWhollyOn(*extra.builtPanel(), wide_, host.name);
        }
        QDBusConnection::disconnectFromBus(appName);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("kiv-screens-host"));
}
