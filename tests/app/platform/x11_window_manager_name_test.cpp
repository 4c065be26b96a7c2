// The window manager's name on a private X server, with the test writing the supporting window
// check itself: read where the check window names itself, and nothing for a left-over check, a
// missing one or a name of another type; a long name is read only so far.
#include <QString>
#include <gtest/gtest.h>

#include "platform/x11/x11_atom.h"
#include "platform/x11/x11_window_manager_name.h"
#include "support-app/private_x_server.h"

namespace {

class X11WindowManagerNameTest : public PrivateXServerTest {};

TEST_F(X11WindowManagerNameTest, IsReadFromACheckWindowThatNamesItself) {
    xcb_connection_t* connection = connect();
    ASSERT_FALSE(HasFailure());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t check = internedX11Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t name = internedX11Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internedX11Atom(connection, "UTF8_STRING");
    const QByteArray longName(400, 'm');
    const struct {
        const char* what;
        bool rootNamesCheck;
        bool checkNamesItself;
        xcb_atom_t nameType;
        QByteArray name;
        QString read;
    } cases[] = {
        {"a running manager", true, true, utf8, "GNOME Shell", QStringLiteral("GNOME Shell")},
        {"a name outside ASCII", true, true, utf8, "Fenêtres", QStringLiteral("Fenêtres")},
        {"a dead manager's left-over", true, false, utf8, "GNOME Shell", {}},
        {"no manager", false, true, utf8, "GNOME Shell", {}},
        {"a name of another type", true, true, XCB_ATOM_STRING, "GNOME Shell", {}},
        {"a long name", true, true, utf8, longName, QString(256, QLatin1Char('m'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const xcb_window_t manager = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, manager, root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_window_t self = c.checkNamesItself ? manager : root;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, manager, check, XCB_ATOM_WINDOW, 32, 1, &self);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, manager, name, c.nameType, 8,
                            std::uint32_t(c.name.size()), c.name.constData());
        if (c.rootNamesCheck)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, check, XCB_ATOM_WINDOW, 32, 1, &manager);
        else
            xcb_delete_property(connection, root, check);
        EXPECT_EQ(x11WindowManagerName(connection), c.read);
        xcb_destroy_window(connection, manager);
    }
}

}  // namespace
