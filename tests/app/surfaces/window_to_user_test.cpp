// A window brought to the user comes back as the user left it: restored from the task bar when
// minimised, maximised or full screen still when it was so before, shown when it was hidden.
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "support-app/event_loop.h"
#include "surfaces/window_to_user.h"

namespace {

struct Case {
    const char* name;
    Qt::WindowStates before;  // as the user left the window before minimising it
};

QString stateNames(Qt::WindowStates states) {
    QStringList names;
    if (states & Qt::WindowMinimized) names << QStringLiteral("minimised");
    if (states & Qt::WindowMaximized) names << QStringLiteral("maximised");
    if (states & Qt::WindowFullScreen) names << QStringLiteral("full screen");
    return names.isEmpty() ? QStringLiteral("normal") : names.join(QStringLiteral(", "));
}

}  // namespace

TEST(WindowToUserTest, aMinimisedWindowComesBackAsItWasLeft) {
    const Case cases[] = {
        {"normal", Qt::WindowNoState},
        {"maximised", Qt::WindowMaximized},
        {"full screen", Qt::WindowFullScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(400, 300);
        window.show();
        window.setWindowState(c.before);
        ASSERT_TRUE(processEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 2'000));
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        processPendingEvents();
        ASSERT_TRUE(window.isMinimized());

        bringWindowToUser(window);
        processPendingEvents();
        EXPECT_EQ(window.windowState() & ~Qt::WindowActive, c.before)
            << "the window is " << stateNames(window.windowState()).toStdString();
        EXPECT_TRUE(window.isVisible());
    }
}

TEST(WindowToUserTest, aHiddenWindowIsShownAsItWas) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    window.setWindowState(Qt::WindowMaximized);
    processPendingEvents();
    window.hide();
    processPendingEvents();

    bringWindowToUser(window);
    processPendingEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMaximized()) << "the window is " << stateNames(window.windowState()).toStdString();
}
