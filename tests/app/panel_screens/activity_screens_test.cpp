// The Activity window on the desktop of four screens: wherever it was left, it opens held to the
// usable area of that screen, cut to fit where its minimum fits (scale 1.5) and with its title row
// on the screen where even its minimum is taller than the screen (the laptop's, at scale 2), as wide
// as a screen narrower than its minimum (the small one, at scale 2) and back at its own size on a
// screen that holds it.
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

class ActivityScreensTest : public ControllerFixture {
protected:
    // Two screens of the test desktop: the wide one at scale 1 and the laptop's at scale 2.
    QScreen* const wide = screenNamed(QStringLiteral("wide"));
    QScreen* const laptop = screenNamed(QStringLiteral("laptop"));
    QScreen* const small = screenNamed(QStringLiteral("small"));

    // Keeps `frame` (the corner of the window's frame and the window's size) as the one the window
    // was left with.
    void leaveFrame(const QRect& frame) {
        preferences.setDictionary(QStringLiteral("KivActivityWindow"),
                                  QVariantMap{{QStringLiteral("x"), frame.x()},
                                              {QStringLiteral("y"), frame.y()},
                                              {QStringLiteral("width"), frame.width()},
                                              {QStringLiteral("height"), frame.height()}});
    }
    // The frame kept for the next start; an empty one when none is.
    QRect keptFrame() const {
        const std::optional<QVariantMap> kept = preferences.dictionaryValue(QStringLiteral("KivActivityWindow"));
        if (!kept) return {};
        return {kept->value(QStringLiteral("x")).toInt(), kept->value(QStringLiteral("y")).toInt(),
                kept->value(QStringLiteral("width")).toInt(), kept->value(QStringLiteral("height")).toInt()};
    }
    // Opens the window and waits until the window system shows it.
    ActivityWindow* opened(ActivityWindowPresenter& activity) {
        activity.show(model());
        ActivityWindow* window = activity.window();
        if (!window) return nullptr;
        processEventsUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 2'000);
        processPendingEvents();
        return window;
    }
    // Where the window's frame stands and on which screen, for a failure's message.
    static std::string frameTrace(const ActivityWindow& window) {
        const QRect frame = window.windowHandle()->frameGeometry();
        return std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + " at " +
               std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " on " +
               window.screen()->name().toStdString();
    }
    // Moves the shown window to `geometry` as the window system moves a dropped window: Qt names
    // the screen under the window's middle as the one that holds it, as its X11 platform does for
    // a window the window manager moved; then waits until Qt has done with the change.
    static void dropAt(ActivityWindow& window, const QRect& geometry, QScreen* screen) {
        window.windowHandle()->setGeometry(geometry);
        processEventsUntil([&] { return window.screen() == screen; }, 2'000);
        for (int round = 0; round < 10; ++round) processPendingEvents();
    }
};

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
        ASSERT_NE(screen, nullptr) << "the desktop of four screens (tests/fixtures/offscreen-screens.json)";
        const QRect available = screen->availableGeometry();
        const QString trace = QStringLiteral("%1 at %2,%3, %4x%5")
                                  .arg(QString::fromLatin1(c.screen))
                                  .arg(c.offset.x())
                                  .arg(c.offset.y())
                                  .arg(c.size.width())
                                  .arg(c.size.height());
        SCOPED_TRACE(trace.toStdString());
        leaveFrame(QRect(available.topLeft() + c.offset, c.size));
        ActivityWindowPresenter activity(preferences);
        ActivityWindow* window = opened(activity);
        ASSERT_NE(window, nullptr);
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

// Dragged from the wide screen onto the laptop's, at scale 2, so that it stands mostly on the
// laptop's with the corner of its frame still a little on the wide screen: the laptop's screen
// holds it, cut to its width and to its minimum height, which is taller than that screen, with its
// title row on the screen, and the frame kept is the one it has there; it is never fitted to the
// wide screen in the laptop's points, which sends it back there twice as large.
TEST_F(ActivityScreensTest, aWindowDroppedMostlyOnASmallerScreenOfAnotherScaleStaysThere) {
    ASSERT_TRUE(wide && laptop) << "the desktop of four screens (tests/fixtures/offscreen-screens.json)";
    const QSize size = ActivityWindowPresenter::contentSize;
    leaveFrame(QRect(wide->availableGeometry().topLeft() + QPoint(500, 200), size));
    ActivityWindowPresenter activity(preferences);
    ActivityWindow* window = opened(activity);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->screen(), wide);

    // The drop: the frame's corner 10 pixels left of the laptop's screen, the rest of it on it.
    const QRect laptopArea = laptop->availableGeometry();
    const QMargins wideFrame = window->windowHandle()->frameMargins();
    dropAt(*window,
           QRect(QPoint(laptopArea.left() - 10 + wideFrame.left(), laptopArea.top() + 100 + wideFrame.top()), size),
           laptop);

    const QRect frame = window->windowHandle()->frameGeometry();
    const auto trace = [&] { return frameTrace(*window); };
    EXPECT_EQ(window->screen(), laptop) << trace();
    // As wide as the laptop's screen, and its minimum height, taller than that screen.
    const QSize minimum = ActivityWindowPresenter::minimumContentSize;
    const QMargins laptopFrame = window->windowHandle()->frameMargins();
    const int room = laptopArea.width() - laptopFrame.left() - laptopFrame.right();
    EXPECT_EQ(window->size(), QSize(std::max(minimum.width(), std::min(size.width(), room)), minimum.height()))
        << trace();
    // The title row's start, where it is dragged from; a window wider than the screen stands past
    // its far edge.
    const QRect titleRow(frame.topLeft(), QSize(std::min(frame.width(), laptopArea.width()), laptopFrame.top() + 1));
    EXPECT_TRUE(laptopArea.contains(titleRow)) << "the title row on the laptop's screen: " << trace();
    EXPECT_EQ(frame.topLeft(), laptopArea.topLeft()) << trace();

    // What is kept for the next start is the frame it has there.
    EXPECT_TRUE(processEventsUntil([&] { return keptFrame() == QRect(window->pos(), window->size()); }, 2'000))
        << "kept: " << keptFrame().width() << "x" << keptFrame().height() << " at " << keptFrame().x() << ","
        << keptFrame().y();
    window->close();
    processPendingEvents();
}

// Taken back from the laptop's screen, at scale 2, to the wide one, at scale 1, by a window system
// that keeps its pixels (Qt's X11 platform): Qt gives it its pixels as points of the wide screen,
// twice its size. The window keeps the size it had in points, and that is what is kept for the
// next start, not the size read in the other screen's scale.
TEST_F(ActivityScreensTest, aWindowTakenToAScreenOfAnotherScaleKeepsItsSizeInPoints) {
    ASSERT_TRUE(wide && laptop) << "the desktop of four screens (tests/fixtures/offscreen-screens.json)";
    const QSize size = ActivityWindowPresenter::minimumContentSize;
    leaveFrame(QRect(laptop->availableGeometry().topLeft(), size));
    ActivityWindowPresenter activity(preferences);
    ActivityWindow* window = opened(activity);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->screen(), laptop);
    ASSERT_EQ(window->size(), size);

    dropAt(*window, QRect(wide->availableGeometry().topLeft() + QPoint(300, 100), size * 2), wide);
    EXPECT_EQ(window->screen(), wide);
    EXPECT_EQ(window->size(), size) << "the window is " << window->width() << "x" << window->height();
    EXPECT_TRUE(processEventsUntil([&] { return keptFrame().size() == window->size(); }, 2'000))
        << "kept: " << keptFrame().width() << "x" << keptFrame().height();
    EXPECT_EQ(keptFrame().size(), size);
    window->close();
    processPendingEvents();
}

// Dropped on a monitor of 1280x800 at scale 2, narrower than the window's minimum: the window is
// cut to that monitor's width, so that its whole title row, the buttons at its far end included,
// is on it; taken back to the wide screen by a window system that keeps its pixels, it has the
// size it had there before, not the one the small monitor cut it to.
TEST_F(ActivityScreensTest, aWindowWiderThanItsMonitorKeepsItsTitleRowOnItAndComesBackAtItsOwnSize) {
    ASSERT_TRUE(wide && small) << "the desktop of four screens (tests/fixtures/offscreen-screens.json)";
    const QSize size = ActivityWindowPresenter::contentSize;
    leaveFrame(QRect(wide->availableGeometry().topLeft() + QPoint(300, 100), size));
    ActivityWindowPresenter activity(preferences);
    ActivityWindow* window = opened(activity);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->screen(), wide);
    ASSERT_EQ(window->size(), size);

    const QRect smallArea = small->availableGeometry();
    dropAt(*window, QRect(smallArea.topLeft() + QPoint(40, 60), size), small);
    const QRect frame = window->windowHandle()->frameGeometry();
    const auto trace = [&] { return frameTrace(*window); };
    EXPECT_EQ(window->screen(), small) << trace();
    const int titleHeight = window->windowHandle()->frameMargins().top() + 1;
    EXPECT_TRUE(smallArea.contains(QRect(frame.topLeft(), QSize(frame.width(), titleHeight))))
        << "the whole title row on the small monitor: " << trace();
    EXPECT_EQ(window->height(), ActivityWindowPresenter::minimumContentSize.height()) << trace();

    dropAt(*window, QRect(wide->availableGeometry().topLeft() + QPoint(300, 100), window->size() * 2), wide);
    EXPECT_EQ(window->screen(), wide);
    EXPECT_EQ(window->size(), size) << "the window is " << window->width() << "x" << window->height();
    window->close();
    processPendingEvents();
}
