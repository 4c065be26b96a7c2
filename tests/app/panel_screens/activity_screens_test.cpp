// The Activity window on the desktop of three screens: wherever it was left, it opens held to the
// usable area of that screen, cut to fit where its minimum fits (scale 1.5) and with its title row
// on the screen where even its minimum is taller than the screen (the laptop's, at scale 2).
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

#include "activity/activity_window.h"
#include "activity/activity_window_presenter.h"
#include "app/controller/controller_fixture.h"
#include "app/panel_screens/screen_named.h"
#include "support-app/event_loop.h"

namespace {

class ActivityScreensTest : public ControllerFixture {};

}  // namespace

TEST_F(ActivityScreensTest, theWindowOpensHeldToTheScreenItWasLeftOn) {
    struct Case {
        const char* screen;
        QPoint offset;  // where the window was left, from the screen's corner
        QSize size;     // and its size then
    };
    const Case cases[] = {
        {"wide", QPoint(1500, 900), QSize(920, 680)},
        {"fractional", QPoint(110, -11), QSize(1380, 1020)},
        {"fractional", QPoint(40, 20), QSize(920, 680)},
        {"laptop", QPoint(20, 0), QSize(920, 680)},
        {"laptop", QPoint(300, 100), QSize(760, 560)},
    };
    for (const Case& c : cases) {
        QScreen* screen = screenNamed(QString::fromLatin1(c.screen));
        ASSERT_NE(screen, nullptr) << "the desktop of three screens (tests/fixtures/offscreen-screens.json)";
        const QRect available = screen->availableGeometry();
        const QString trace = QStringLiteral("%1 at %2,%3, %4x%5")
                                  .arg(QString::fromLatin1(c.screen))
                                  .arg(c.offset.x())
                                  .arg(c.offset.y())
                                  .arg(c.size.width())
                                  .arg(c.size.height());
        SCOPED_TRACE(trace.toStdString());
        const QPoint left = available.topLeft() + c.offset;
        preferences.setDictionary(QStringLiteral("KivActivityWindow"),
                                          QVariantMap{{QStringLiteral("x"), left.x()},
                                                      {QStringLiteral("y"), left.y()},
                                                      {QStringLiteral("width"), c.size.width()},
                                                      {QStringLiteral("height"), c.size.height()}});
        ActivityWindowPresenter activity(preferences);
        activity.show(model());
        ActivityWindow* window = activity.window();
        ASSERT_NE(window, nullptr);
        processEventsUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 2'000);
        processPendingEvents();
        ASSERT_NE(window->windowHandle(), nullptr);
        const QRect frame = window->windowHandle()->frameGeometry();
        EXPECT_EQ(window->screen(), screen);
        EXPECT_GE(window->width(), ActivityWindowPresenter::minimumContentSize.width());
        EXPECT_GE(window->height(), ActivityWindowPresenter::minimumContentSize.height());
        const int frameTop = window->windowHandle()->frameMargins().top();
        EXPECT_TRUE(available.contains(QRect(frame.topLeft(), QSize(frame.width(), frameTop + 1))))
            << "the title row on the screen: the frame is " << frame.width() << "x" << frame.height() << " at "
            << frame.x() << "," << frame.y() << " on a usable area of " << available.width() << "x"
            << available.height() << " at " << available.x() << "," << available.y();
        const QSize minimumFrame = ActivityWindowPresenter::minimumContentSize.grownBy(window->windowHandle()->frameMargins());
        if (available.width() >= minimumFrame.width() && available.height() >= minimumFrame.height())
            EXPECT_TRUE(available.contains(frame))
                << "wholly on the screen: the frame is " << frame.width() << "x" << frame.height() << " at "
                << frame.x() << "," << frame.y();
        window->close();
        processPendingEvents();
    }
}
