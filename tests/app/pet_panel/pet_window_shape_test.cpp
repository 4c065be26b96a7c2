// The pet's window shape: cut to the drawn pixels only where no compositor runs, and whether one
// runs told by the owner of the compositing manager's selection on a private X server.
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

#include "pet/panel/pet_window_shape.h"
#include "pet/views/outline/pet_window_outline.h"
#include "platform/windows/compositor_presence.h"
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

TEST(PetWindowShape, ARepaintIsDrawnAgainOverTheInnermostWidgetHoldingAllOfItUnlessItKeepsTheOutline) {
    // A window holding a root, which holds the sprite and a row of two labels; one label is hidden.
    QWidget window;
    window.resize(260, 240);
    auto* root = new QWidget(&window);
    root->setGeometry(0, 0, 260, 240);
    auto* sprite = new QWidget(root);
    sprite->setGeometry(180, 150, 64, 64);
    // The figure takes no input (its clicks go to the layer over it) and draws all the same.
    sprite->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QWidget(root);
    row->setGeometry(10, 20, 200, 40);
    auto* label = new QWidget(row);
    label->setGeometry(5, 5, 80, 30);
    auto* hidden = new QWidget(row);
    hidden->setGeometry(100, 5, 80, 30);
    hidden->hide();
    // A bar inside the row that draws only over the row's own pixels.
    auto* bar = new QWidget(row);
    bar->setGeometry(100, 36, 60, 3);
    markKeepsPetWindowOutline(*bar);
    window.show();
    const struct {
        const char* name;
        QRegion damage;
        QRect expected;
    } cases[] = {
        // Qt clips the repaint to the window's shape: a part of the sprite stands for all of it.
        {"part of the sprite", QRect(200, 170, 10, 10), QRect(180, 150, 64, 64)},
        {"inside a label of the row", QRect(20, 30, 5, 5), QRect(15, 25, 80, 30)},
        {"across the row, the hidden label left out", QRect(20, 30, 150, 5), QRect(10, 20, 200, 40)},
        {"across the sprite and the row", QRect(20, 30, 200, 150), QRect(0, 0, 260, 240)},
        {"past the window's edge", QRect(250, 230, 30, 30), QRect(0, 0, 260, 240)},
        {"inside a bar that keeps the outline", QRect(110, 56, 20, 3), QRect()},
        {"across the bar and its row", QRect(20, 50, 150, 8), QRect(10, 20, 200, 40)},
        // One repaint of a frame of the sprite and a breath of the bar: each part on its own.
        {"the sprite and the bar together", QRegion(200, 170, 10, 10) + QRegion(110, 56, 20, 3),
         QRect(180, 150, 64, 64)},
        {"a label and the sprite together", QRegion(20, 30, 5, 5) + QRegion(200, 170, 10, 10),
         QRect(15, 25, 80, 30) | QRect(180, 150, 64, 64)},
    };
    for (const auto& c : cases) EXPECT_EQ(petShapeRedrawArea(window, c.damage), c.expected) << c.name;

    // The mark goes with its view: none of the views built after it is taken as marked.
    delete bar;
    for (int index = 0; index < 8; ++index) EXPECT_FALSE(keepsPetWindowOutline(*new QWidget(row))) << index;
}

TEST(PetWindowShape, AnAreaDrawnAgainReplacesItsPartOfTheShapeAndKeepsTheRest) {
    const QRegion previous = QRegion(0, 0, 20, 20) + QRegion(50, 50, 10, 10);
    const QRect area(40, 40, 40, 40);
    PetOutlineMemory outlines;
    // The figure in the area grew to the area's corner and past where the shape was.
    QImage drawn(area.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter(&drawn).fillRect(QRect(0, 0, 30, 5), QColor(20, 20, 20));
    EXPECT_EQ(petWindowShapeUpdated(previous, area, drawn, outlines), QRegion(0, 0, 20, 20) + QRegion(40, 40, 30, 5));
    drawn.fill(Qt::transparent);
    EXPECT_EQ(petWindowShapeUpdated(previous, area, drawn, outlines), QRegion(0, 0, 20, 20))
        << "nothing drawn in the area";
}

TEST(PetWindowShape, AnOutlineIsRememberedByItsPixelsSoAFrameThatComesRoundAgainIsNotReadAgain) {
    const auto drawing = [](QRect filled) {
        QImage drawn(64, 48, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter(&drawn).fillRect(filled, QColor(200, 40, 40));
        return drawn;
    };
    PetOutlineMemory outlines;
    const QImage first = drawing(QRect(4, 4, 20, 10));
    EXPECT_EQ(outlines.outline(first), petWindowShape(first, false));
    EXPECT_EQ(outlines.size(), 1);
    // The same pixels drawn again, in an image of their own: known.
    EXPECT_EQ(outlines.outline(drawing(QRect(4, 4, 20, 10))), QRegion(4, 4, 20, 10));
    EXPECT_EQ(outlines.size(), 1);
    // Other pixels of the same size: an outline of their own.
    EXPECT_EQ(outlines.outline(drawing(QRect(5, 4, 20, 10))), QRegion(5, 4, 20, 10));
    EXPECT_EQ(outlines.size(), 2);
    // Drawings that never repeat do not pile up.
    for (int x = 0; x < 3 * PetOutlineMemory::capacity; ++x) outlines.outline(drawing(QRect(x % 60, x / 60, 3, 3)));
    EXPECT_LE(outlines.size(), PetOutlineMemory::capacity);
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
