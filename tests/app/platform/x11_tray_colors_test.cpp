// The XEmbed tray's manager found, and its colour read, from the X server as a tray manager sets it: the foreground of a
// whole _NET_SYSTEM_TRAY_COLORS on the window that owns the tray selection, and nothing from a
// tray that gives none, a property of another shape, or no tray at all. Qt's xcb platform reads
// it, so the test runs in a copy of this executable on a private X server.
#include <QGuiApplication>
#include <QList>
#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "platform/x11/x11_tray_colors.h"
#include "support-app/private_x_server.h"
#include "support-app/x11_properties.h"

namespace {

constexpr const char* trayColorsChildVariable = "KIV_TRAY_COLORS_ON_X_CHILD";

class TrayColorsOnXChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(trayColorsChildVariable))
            GTEST_SKIP() << "runs only inside TrayColorsOnX, on its private X server";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        connection_ = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection_), 0);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        tray_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, tray_, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(connection_);
    }
    void TearDown() override {
        if (connection_) xcb_disconnect(connection_);
    }

    void ownTray() {
        xcb_set_selection_owner(connection_, tray_, x11Atom(connection_, "_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }
    void giveColors(const QList<quint32>& values, uint8_t format = 32) {
        QList<quint32> data = values;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, tray_, x11Atom(connection_, "_NET_SYSTEM_TRAY_COLORS"),
                            XCB_ATOM_CARDINAL, format, uint32_t(format == 32 ? data.size() : data.size() * 4),
                            data.constData());
        waitForTheServer();
    }
    // A round trip: the server has handled every request before it.
    void waitForTheServer() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t tray_ = XCB_NONE;
};

TEST_F(TrayColorsOnXChild, TheTraysForegroundIsReadFromAWholePropertyOfItsOwner) {
    const QList<quint32> colours{0xdcdc, 0xdcdc, 0xdcdc, 0xffff, 0, 0, 0xffff, 0xffff, 0, 0, 0xffff, 0};
    EXPECT_EQ(xembedTrayForeground(), std::nullopt) << "no tray";
    EXPECT_FALSE(xembedTrayPresent());
    giveColors(colours);
    EXPECT_EQ(xembedTrayForeground(), std::nullopt) << "a window that is no tray's";
    ownTray();
    waitForTheServer();
    EXPECT_TRUE(xembedTrayPresent()) << "a manager holds the tray";
    EXPECT_EQ(xembedTrayForeground(), QColor::fromRgba64(0xdcdc, 0xdcdc, 0xdcdc));
    giveColors(colours + QList<quint32>{0, 0});
    EXPECT_EQ(xembedTrayForeground(), std::nullopt) << "a longer property";
    giveColors(colours.mid(0, 3));
    EXPECT_EQ(xembedTrayForeground(), std::nullopt) << "the foreground alone";
    giveColors(colours, 8);
    EXPECT_EQ(xembedTrayForeground(), std::nullopt) << "bytes, not cardinals";
}

TEST(TrayColorsOnX, TheXEmbedTraysColourIsReadFromItsManager) {
    runChildTestsOnPrivateXServer(trayColorsChildVariable, QStringLiteral("TrayColorsOnXChild.*"), 1);
}

}  // namespace
