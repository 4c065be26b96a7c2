// The pet's window shape: cut to the drawn pixels only where no compositor runs, and whether one
// runs told by the owner of the compositing manager's selection on a private X server.
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

#include "pet/panel/pet_window_shape.h"
#include "platform/compositor_presence.h"
#include "support-app/private_x_server.h"

namespace {

QImage petShapeSample() {
    QImage drawn(40, 30, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.fillRect(QRect(5, 4, 10, 8), QColor(20, 20, 20));
    // A faint pixel is still drawn: the shape keeps it.
    painter.fillRect(QRect(30, 20, 1, 1), QColor(255, 255, 255, 8));
    return drawn;
}

}  // namespace

TEST(PetWindowShape, WithoutACompositorTheWindowIsCutToItsDrawnPixelsAndWithOneItKeepsNoShape) {
    const struct {
        const char* name;
        bool compositorRuns;
        QRegion expected;
    } cases[] = {
        {"no compositor", false, QRegion(5, 4, 10, 8) + QRegion(30, 20, 1, 1)},
        {"a compositor", true, QRegion()},
    };
    for (const auto& c : cases) EXPECT_EQ(petWindowShape(petShapeSample(), c.compositorRuns), c.expected) << c.name;
}

TEST(PetWindowShape, ACompositorRunsOnlyWhileItsSelectionHasAnOwner) {
    QString failure;
    const std::unique_ptr<PrivateXServer> server = PrivateXServer::start(failure);
    if (!server) GTEST_SKIP() << failure.toStdString();
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    EXPECT_FALSE(x11CompositorRuns(connection, screenNumber)) << "a bare X server has no compositor";

    // A window of the test's own takes the selection, as a compositing manager would.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t owner = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_set_selection_owner(connection, owner, atom->atom, XCB_CURRENT_TIME);
    std::free(atom);
    xcb_flush(connection);
    EXPECT_TRUE(x11CompositorRuns(connection, screenNumber));

    xcb_destroy_window(connection, owner);
    xcb_flush(connection);
    EXPECT_FALSE(x11CompositorRuns(connection, screenNumber)) << "the selection goes with its owner";
    xcb_disconnect(connection);
}
