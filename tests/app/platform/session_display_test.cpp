// The screen a copy of the application shows on, as two starts compare it and the user reads it:
// one X server however its name is spelled, another server or a Wayland display told apart.
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "platform/system/session_display.h"

namespace {

TEST(SessionDisplay, NamesOneServerOneWayAndTellsOthersApart) {
    struct Case {
        const char* platform;
        const char* variable;
        const char* value;
        const char* named;
    };
    const Case cases[] = {
        {"xcb", "DISPLAY", ":1", "display :1"},
        {"xcb", "DISPLAY", ":1.0", "display :1"},
        {"xcb", "DISPLAY", "unix:1.1", "display :1"},
        {"xcb", "DISPLAY", ":10", "display :10"},
        {"xcb", "DISPLAY", "localhost:10.0", "display localhost:10"},
        {"wayland", "WAYLAND_DISPLAY", "wayland-1", "Wayland display wayland-1"},
        {"wayland-egl", "WAYLAND_DISPLAY", "", "Wayland display wayland-0"},
        {"offscreen", "DISPLAY", ":1", "the offscreen platform"},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        environment.insert(QLatin1String(c.variable), QLatin1String(c.value));
        EXPECT_EQ(sessionDisplay(QLatin1String(c.platform), environment).toStdString(), c.named)
            << c.platform << " " << c.value;
    }
    EXPECT_EQ(sessionDisplay(QStringLiteral("wayland"), QProcessEnvironment()), "Wayland display wayland-0");
}

}  // namespace
