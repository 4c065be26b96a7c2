// The pet's window on a real X server (a private Xvfb, no window manager): the X server itself
// is asked where the window stands. It rests in the bottom-right corner at the first placement's
// lift, with the size the presenter measured; opening and closing the list grows and shrinks it
// upward from that corner, and after the user takes hold of it and another client moves it the
// new corner holds. The control
// panel stands over it while it holds the user.
//
// Without a compositor (Xvfb runs none) the window is cut to what its root draws, pixel by pixel
// of the display, and shows no near-black edge, also on a desktop scaled twice or by one and a half.
//
// The test application of every folder runs offscreen, and a process keeps the platform it
// started with, so the test runs the X part in a copy of this executable started on the Xvfb.
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/damage.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "app/controller/pet/pet_message_fixture.h"
#include "app/pet/pet_model_support.h"
#include "pet/panel/pet_panel.h"
#include "pet/panel/qt_pet_screens.h"
#include "pet/panel/session_pet_presenter.h"
#include "pet/views/rows/pet_ledger_slot.h"
#include "models/pet/pet_panel_placement.h"
#include "support-app/event_loop.h"
#include "support-app/fake_outside_click_monitor.h"
#include "support-app/fake_x_input.h"
#include "support-app/private_x_server.h"
#include "support-app/x11_properties.h"

namespace {

constexpr const char* petOnXChildVariable = "KIV_PET_PANEL_ON_X_CHILD";
// What the list adds to the fake root's height while it is open.
constexpr int petOnXListHeight = 200;
// How long the X server may take to show a change. The waits end as soon as it does; the bound only
// keeps a broken change from hanging the run, and a sanitized copy on a loaded machine has been
// seen to take over 5 seconds for the first placement.
constexpr int petOnXSettleMilliseconds = 20'000;

// The window's rectangle as the X server has it, in root coordinates (y down).
QRect petOnXGeometry(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry) return {};
    const xcb_window_t root = geometry->root;
    const QSize size(geometry->width, geometry->height);
    std::free(geometry);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    if (!origin) return {};
    const QRect rect(QPoint(origin->dst_x, origin->dst_y), size);
    std::free(origin);
    return rect;
}

// The window's outline as the X server has it (its bounding shape, or where it takes input), in
// the window's pixels; a window without a shape answers its whole rectangle.
QRegion petOnXShape(xcb_connection_t* connection, xcb_window_t window, xcb_shape_kind_t kind = XCB_SHAPE_SK_BOUNDING) {
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
        connection, xcb_shape_get_rectangles(connection, window, kind), nullptr);
    if (!reply) return {};
    QRegion shape;
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply);
    for (int index = 0; index < xcb_shape_get_rectangles_rectangles_length(reply); ++index)
        shape += QRect(rectangles[index].x, rectangles[index].y, rectangles[index].width, rectangles[index].height);
    std::free(reply);
    return shape;
}

// The display's pixels of `points` on the screen the test runs on, at its scale.
QRect petOnXPixels(const QRect& points) {
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    return QRectF(QPointF(points.topLeft()) * ratio, QSizeF(points.size()) * ratio).toAlignedRect();
}

// The one shape the fake root draws, in the panel's coordinates: its edges fall on whole pixels
// at each scale the tests run, so its outline is known to the pixel.
const QRect petOnXDrawnArea(10, 10, 50, 20);

// A root that draws one opaque rectangle and leaves the rest of the window see-through; it counts
// its paints.
class PetOnXRoot final : public QWidget {
public:
    PetOnXRoot() { setAttribute(Qt::WA_TranslucentBackground); }

    QRect drawn = petOnXDrawnArea;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(drawn, Qt::red);
    }
};

// A root that holds the pet's ledger, its capsule plate and the breathing bar, over a see-through
// window: what the pet shows below its figure.
class PetOnXLedgerRoot final : public QWidget {
public:
    explicit PetOnXLedgerRoot(ControllerModel& model) {
        setAttribute(Qt::WA_TranslucentBackground);
        ledger = new PetLedgerSlotView(model, PetViewActions{}, [] { return false; }, this);
        ledger->move(20, 20);
    }
    PetLedgerSlotView* ledger = nullptr;
};

// The pixels the X server shows for `area` of the screen (root coordinates), as a user's capture
// of the screen reads them; a null image when the server does not answer.
QImage petOnXScreenPixels(xcb_connection_t* connection, const QRect& area) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, qint16(area.x()), qint16(area.y()),
                      quint16(area.width()), quint16(area.height()), ~0u),
        nullptr);
    if (!reply) return {};
    // A 24-bit screen sends four bytes a pixel, blue first.
    QImage pixels(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32);
    QImage copy = pixels.copy();
    std::free(reply);
    return copy;
}

// Pixels a user reads as near-black: not the black of the bare screen around the window, every
// channel at most 40 (the soft edge of a light curve shown at its opacity).
int petOnXNearBlack(const QImage& shown) {
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            const int brightest = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            count += brightest > 0 && brightest <= 40;
        }
    return count;
}

class PetPanelOnXChild : public PetMessageFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(petOnXChildVariable))
            GTEST_SKIP() << "runs only inside PetPanelOnX, on its private X server";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        connection_ = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection_), 0);
        presenter_ = std::make_unique<SessionPetPresenter>(SessionPetPresenterServices{
            clock, monitor_, screens_, [this](SessionPetPresenter& owner) {
                auto created = std::make_unique<PetPanel>(owner, preferences, [this](double, QSizeF viewport) -> QWidget* {
                    lastViewport_ = viewport;
                    if (ledgerRoot_) {
                        auto* ledger = new PetOnXLedgerRoot(model());
                        ledger->setFixedHeight(qRound(viewport.height()) + 60);
                        return ledger;
                    }
                    auto* root = new PetOnXRoot();
                    const int listHeight = pet().petExpanded.get() ? petOnXListHeight : 0;
                    root->setFixedHeight(qRound(viewport.height()) + 60 + listHeight);
                    lastViewport_ = viewport;
                    return root;
                });
                panel_ = created.get();
                return created;
            }});
    }
    void TearDown() override {
        presenter_.reset();
        if (connection_) xcb_disconnect(connection_);
    }

    // The panel's height for the root of the moment: the fake root's, never below the floor.
    int expectedHeight() {
        const double root = std::round(lastViewport_.height()) + 60 + (pet().petExpanded.get() ? petOnXListHeight : 0);
        return int(PetPanelPlacement::height(pet().petSize.get(), root));
    }
    // Where the X server has the window once it stands, at the height of the moment, with its
    // bottom-left corner at `corner` (X coordinates), pushed left only where it would leave the
    // screen; the last answer when it never does.
    QRect settledAt(QPoint corner) {
        QRect seen;
        processEventsUntil(
            [&] {
                xcb_flush(connection_);
                seen = petOnXGeometry(connection_, xcb_window_t(panel_->winId()));
                const QSize size(panel_->geometry().width(), expectedHeight());
                const int screenRight = QGuiApplication::primaryScreen()->geometry().right() + 1;
                const int left = std::min(corner.x(), screenRight - size.width());
                return seen == QRect(QPoint(left, corner.y() - size.height()), size);
            },
            petOnXSettleMilliseconds);
        return seen;
    }
    static QPoint bottomLeftOf(const QRect& rect) { return {rect.left(), rect.bottom() + 1}; }
    // The X server cuts the window to the display's pixels of `points`, within the settling time.
    bool cutTo(const QRect& points) {
        return processEventsUntil(
            [&] {
                return petOnXShape(connection_, xcb_window_t(panel_->winId())) == QRegion(petOnXPixels(points));
            },
            petOnXSettleMilliseconds);
    }
    QRegion shapeOnX() { return petOnXShape(connection_, xcb_window_t(panel_->winId())); }
    // The X server has the window at the size Qt gives it, within the settling time. Exposed says
    // only that it is mapped: the native window is made at Qt's default size (640 by 480) before
    // the panel has one, and the size that follows reaches the X server through Qt's connection,
    // not this one, so it may not be there yet when this connection asks.
    bool sizedOnX() {
        return processEventsUntil(
            [&] {
                xcb_flush(connection_);
                return petOnXGeometry(connection_, xcb_window_t(panel_->winId())).size() ==
                       petOnXPixels(panel_->rect()).size();
            },
            petOnXSettleMilliseconds);
    }
    // The pet shown, its window cut to what the fake root draws; the root (a failure, if not).
    PetOnXRoot* shownWithItsOutline() {
        presenter_->bindIfNeeded(model(), {});
        EXPECT_NE(panel_, nullptr);
        if (!panel_) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel_->windowHandle(), petOnXSettleMilliseconds));
        EXPECT_TRUE(cutTo(petOnXDrawnArea)) << "the X window does not take the outline of what is drawn";
        auto* root = dynamic_cast<PetOnXRoot*>(panel_->root());
        EXPECT_NE(root, nullptr);
        return root;
    }

    // The presenter builds the ledger's root in place of the one rectangle.
    bool ledgerRoot_ = false;
    FakeOutsideClickMonitor monitor_;
    QtPetScreens screens_;
    PetPanel* panel_ = nullptr;
    QSizeF lastViewport_;
    std::unique_ptr<SessionPetPresenter> presenter_;
    xcb_connection_t* connection_ = nullptr;
};

TEST_F(PetPanelOnXChild, RestsBottomRightAndKeepsItsCornerThroughTheListAndAMove) {
    presenter_->bindIfNeeded(model(), {});
    ASSERT_NE(panel_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_->windowHandle(), petOnXSettleMilliseconds));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // No window manager reserves anything: the visible frame is the whole screen.
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), screen);

    // First placement: 280 in from the right edge and 28 above the bottom; the panel, wider than
    // 280, is pushed left until its right edge meets the screen's.
    const QPoint firstCorner(screen.right() + 1 - 280, screen.bottom() + 1 - 28);
    const QRect resting = settledAt(firstCorner);
    EXPECT_EQ(resting.size(),
              QSize(int(PetPanelPlacement::width(pet().petSize.get(), lastViewport_)), expectedHeight()));
    EXPECT_GE(resting.width(), 392);
    EXPECT_EQ(resting.right() + 1, screen.right() + 1);
    EXPECT_EQ(bottomLeftOf(resting).y(), screen.bottom() + 1 - 28);

    // The list opens: the window grows upward, its bottom edge stays; it closes: back as it was.
    pet().petExpanded.set(true);
    const QRect open = settledAt(firstCorner);
    EXPECT_EQ(open.height(), resting.height() + petOnXListHeight);
    EXPECT_EQ(bottomLeftOf(open), bottomLeftOf(resting));
    pet().petExpanded.set(false);
    EXPECT_EQ(settledAt(firstCorner), resting);

    // The user takes hold of the window's background and another client moves it (as a window
    // manager's drag would): the pet rests there.
    QTest::mousePress(panel_, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseRelease(panel_, Qt::LeftButton, {}, QPoint(4, 4));
    const QPoint moved = resting.topLeft() - QPoint(120, 90);
    const std::uint32_t position[] = {std::uint32_t(moved.x()), std::uint32_t(moved.y())};
    xcb_configure_window(connection_, xcb_window_t(panel_->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         position);
    xcb_flush(connection_);
    const QRect dragged(moved, resting.size());
    const QPoint draggedCorner = bottomLeftOf(dragged);
    ASSERT_EQ(settledAt(draggedCorner), dragged);
    ASSERT_TRUE(processEventsUntil([&] { return presenter_->restingAnchor() == panel_->frame().topLeft(); },
                                   petOnXSettleMilliseconds));
    pet().petExpanded.set(true);
    const QRect openAfterMove = settledAt(draggedCorner);
    EXPECT_EQ(bottomLeftOf(openAfterMove), draggedCorner);
    EXPECT_EQ(openAfterMove.size(), open.size());
    pet().petExpanded.set(false);
    EXPECT_EQ(settledAt(draggedCorner), dragged);
}

// The window manager moves the pet while the user holds a button (an Alt+drag, whose press the pet
// never sees): the pet rests there, and the frame kept for the next start is that one.
TEST_F(PetPanelOnXChild, AMoveTheWindowManagerMadeUnderTheUsersHandIsKept) {
    presenter_->bindIfNeeded(model(), {});
    ASSERT_NE(panel_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_->windowHandle(), petOnXSettleMilliseconds));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect resting = settledAt(QPoint(screen.right() + 1 - 280, screen.bottom() + 1 - 28));
    panel_->savePendingFrame();

    if (!fakeXButton(1, true)) GTEST_SKIP() << "no XTest library to hold a button with";
    const QPoint moved = resting.topLeft() - QPoint(120, 90);
    const std::uint32_t position[] = {std::uint32_t(moved.x()), std::uint32_t(moved.y())};
    xcb_configure_window(connection_, xcb_window_t(panel_->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         position);
    xcb_flush(connection_);
    const bool seen = processEventsUntil([&] { return panel_->pos() == moved; }, petOnXSettleMilliseconds);
    fakeXButton(1, false);
    ASSERT_TRUE(seen) << "the pet saw the move";
    processPendingEvents();
    panel_->savePendingFrame();

    const std::optional<QVariantMap> stored = preferences.dictionaryValue(PetPanel::autosaveKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(QRectF(stored->value("x").toDouble(), stored->value("y").toDouble(), stored->value("width").toDouble(),
                     stored->value("height").toDouble()),
              panel_->frame());
    EXPECT_EQ(panel_->geometry(), QRect(moved, resting.size())) << "the pet rests where it was left";
    EXPECT_EQ(presenter_->restingAnchor(), panel_->frame().topLeft());
}

// A dock or a window switcher lists a window unless it asks to be left out: the pet is no window
// to switch to, and it names itself as the pet, not as the application.
TEST_F(PetPanelOnXChild, TheWindowNamesItselfAsThePetAndStaysOutOfTaskListsAndSwitchers) {
    presenter_->bindIfNeeded(model(), {});
    ASSERT_NE(panel_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_->windowHandle(), petOnXSettleMilliseconds));
    const auto window = xcb_window_t(panel_->winId());
    EXPECT_TRUE(x11Text(connection_, window, "_NET_WM_NAME").startsWith(QStringLiteral("Session pet")));
    const QStringList states = x11AtomNames(connection_, window, "_NET_WM_STATE");
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << states.join(' ').toStdString();
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"))) << states.join(' ').toStdString();
    // Qt's own request to stay above the others stays beside them.
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << states.join(' ').toStdString();

    // Hidden and shown again (a window manager drops the states of a hidden window): asked again.
    pet().petEnabled.set(false);
    ASSERT_TRUE(processEventsUntil([&] { return !panel_->isVisible(); }, petOnXSettleMilliseconds));
    const QList<xcb_atom_t> none;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, x11Atom(connection_, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 0, none.constData());
    // Read back before the pet shows: the X server takes each client's requests in its own turn, so
    // a change only flushed could still land after the states the application writes on showing.
    ASSERT_TRUE(x11AtomNames(connection_, window, "_NET_WM_STATE").isEmpty());
    pet().petEnabled.set(true);
    ASSERT_TRUE(processEventsUntil([&] { return panel_->isVisible(); }, petOnXSettleMilliseconds));
    EXPECT_TRUE(x11AtomNames(connection_, window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
}

// A tiling window manager (sway, and its X11 kin) floats a window whose least and largest sizes
// are one and tiles any other: the X server holds the pet's size hints at the size it has, in its
// pixels, also after the list opens.
TEST_F(PetPanelOnXChild, TheWindowAsksTheDesktopForItsOwnSizeAlone) {
    presenter_->bindIfNeeded(model(), {});
    ASSERT_NE(panel_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_->windowHandle(), petOnXSettleMilliseconds));
    const auto window = xcb_window_t(panel_->winId());
    // WM_NORMAL_HINTS: flags, then x, y, width, height, and the least and largest sizes.
    const auto hintedSizes = [&]() -> std::pair<QSize, QSize> {
        const QByteArray hints = x11Property(connection_, window, "WM_NORMAL_HINTS");
        if (hints.size() < 9 * 4) return {};
        std::uint32_t fields[9];
        std::memcpy(fields, hints.constData(), sizeof fields);
        constexpr std::uint32_t leastGiven = 16, largestGiven = 32;
        if (!(fields[0] & leastGiven) || !(fields[0] & largestGiven)) return {};
        return {QSize(int(fields[5]), int(fields[6])), QSize(int(fields[7]), int(fields[8]))};
    };
    for (const bool listOpen : {false, true}) {
        SCOPED_TRACE(listOpen ? "the list open" : "the list closed");
        pet().petExpanded.set(listOpen);
        QSize size;
        const bool asked = processEventsUntil(
            [&] {
                size = petOnXGeometry(connection_, window).size();
                return hintedSizes() == std::pair(size, size);
            },
            petOnXSettleMilliseconds);
        EXPECT_TRUE(asked) << "the window is " << size.width() << "x" << size.height() << " and asks for "
                           << hintedSizes().first.width() << "x" << hintedSizes().first.height() << " to "
                           << hintedSizes().second.width() << "x" << hintedSizes().second.height();
    }
}

TEST_F(PetPanelOnXChild, TheWindowIsCutToWhatItDrawsWithoutClippingItsOwnRepaintsToThatOutline) {
    presenter_->bindIfNeeded(model(), {});
    ASSERT_NE(panel_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_->windowHandle(), petOnXSettleMilliseconds));
    EXPECT_TRUE(cutTo(petOnXDrawnArea)) << "the X window takes the outline of what is drawn";
    // A widget's mask clips each of its repaints to the outline, which Qt then draws row by row
    // over its thread pool; the window's own shape is all the desktop needs.
    EXPECT_TRUE(panel_->mask().isEmpty());
}

// With a compositor the see-through parts show as such, so the window shows whole; a click there
// is meant for the window under the pet, so only its input is cut to what it draws, and follows
// what it draws next.
TEST_F(PetPanelOnXChild, WithACompositorTheWindowShowsWholeAndTakesThePointerOnlyWhereItDraws) {
    // The test's connection holds the compositor's selection, as a compositing manager would.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t owner = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection_, owner, x11Atom(connection_, "_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    xcb_flush(connection_);

    presenter_->bindIfNeeded(model(), {});
    ASSERT_NE(panel_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_->windowHandle(), petOnXSettleMilliseconds));
    ASSERT_TRUE(sizedOnX()) << "the X server never had the window at the size Qt gave it";
    const auto window = xcb_window_t(panel_->winId());
    const auto inputCutTo = [&](const QRect& points) {
        return processEventsUntil(
            [&] { return petOnXShape(connection_, window, XCB_SHAPE_SK_INPUT) == QRegion(petOnXPixels(points)); },
            petOnXSettleMilliseconds);
    };
    EXPECT_TRUE(inputCutTo(petOnXDrawnArea)) << "the window takes the pointer only where it draws";
    EXPECT_EQ(shapeOnX(), QRegion(QRect(QPoint(0, 0), petOnXPixels(panel_->rect()).size()))) << "it shows whole";

    auto* root = dynamic_cast<PetOnXRoot*>(panel_->root());
    ASSERT_NE(root, nullptr);
    const QRect moved = petOnXDrawnArea.translated(30, 6);
    root->drawn = moved;
    root->update();
    EXPECT_TRUE(inputCutTo(moved)) << "the input follows the new drawing";
    xcb_destroy_window(connection_, owner);
    xcb_flush(connection_);
}

TEST_F(PetPanelOnXChild, TheOutlineIsReadFromWhatTheWindowShowsWithoutDrawingItsViewsAgain) {
    PetOnXRoot* root = shownWithItsOutline();
    ASSERT_FALSE(HasFailure()) << "the pet did not show with its outline";

    // The root draws elsewhere: the outline follows, and the root was painted once for it, by
    // the window's repaint alone. (Its edges fall on whole pixels at each scale the tests run.)
    const QRect moved = petOnXDrawnArea.translated(30, 6);
    root->drawn = moved;
    root->paints = 0;
    root->update();
    EXPECT_TRUE(cutTo(moved)) << "the X window takes the new outline";
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(root->paints, 1);

    // The outline is taken as part of the repaint the window asked for, with no turn of its own.
    root->drawn = petOnXDrawnArea;
    root->update();
    QCoreApplication::sendPostedEvents(panel_, QEvent::UpdateRequest);
    EXPECT_EQ(root->paints, 2);
    EXPECT_EQ(shapeOnX(), QRegion(petOnXPixels(petOnXDrawnArea)));
}

// Without a compositor a see-through pixel inside the window's outline shows black: a frame whose
// figure shrank, shown inside the last frame's outline, drew a black bar where the figure had been.
// The X server must take the new outline before the drawing of the frame it belongs to.
TEST_F(PetPanelOnXChild, TheXServerTakesAFramesOutlineBeforeTheFrameItself) {
    PetOnXRoot* root = shownWithItsOutline();
    ASSERT_FALSE(HasFailure()) << "the pet did not show with its outline";

    // This connection hears of the window's outline changing (SHAPE) and of drawing on it (DAMAGE),
    // in the order the X server did them.
    const xcb_window_t window = xcb_window_t(panel_->winId());
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection_, &xcb_shape_id);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (!shape || !shape->present || !damage || !damage->present)
        GTEST_SKIP() << "this X server lacks the SHAPE or DAMAGE extension";
    std::free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
    const xcb_damage_damage_t watch = xcb_generate_id(connection_);
    xcb_damage_create(connection_, watch, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_shape_select_input(connection_, window, 1);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t* earlier = xcb_poll_for_event(connection_)) std::free(earlier);

    // The figure narrows: its right part goes see-through.
    const QRect narrowed(petOnXDrawnArea.topLeft(), QSize(petOnXDrawnArea.width() - 20, petOnXDrawnArea.height()));
    root->drawn = narrowed;
    root->update();
    QCoreApplication::sendPostedEvents(panel_, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
    QStringList heard;
    QElapsedTimer waited;
    waited.start();
    while ((!heard.contains(QStringLiteral("outline")) || !heard.contains(QStringLiteral("drawing"))) &&
           waited.elapsed() < petOnXSettleMilliseconds) {
        QCoreApplication::processEvents();
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const int type = event->response_type & 0x7f;
            if (type == shape->first_event + XCB_SHAPE_NOTIFY) heard << QStringLiteral("outline");
            if (type == damage->first_event + XCB_DAMAGE_NOTIFY) heard << QStringLiteral("drawing");
            std::free(event);
        }
    }
    xcb_damage_destroy(connection_, watch);
    xcb_flush(connection_);
    EXPECT_EQ(shapeOnX(), QRegion(petOnXPixels(narrowed)));
    ASSERT_TRUE(heard.contains(QStringLiteral("outline")) && heard.contains(QStringLiteral("drawing")))
        << heard.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(heard.first(), QStringLiteral("outline")) << heard.join(QLatin1Char(' ')).toStdString();
}

// Without a compositor the X server shows a kept pixel as its colour multiplied by its opacity: the
// soft edge of the ledger's translucent capsule showed near-black at both rounded ends, in every
// frame of the breathing bar. Counted on the screen as a user's capture reads it.
TEST_F(PetPanelOnXChild, TheLedgersRoundedEndsShowNoNearBlackPixelsOnTheScreen) {
    pet().petSessions.set({pet_model_support::row("w", "waiting"), pet_model_support::row("r", "running")});
    ledgerRoot_ = true;
    presenter_->bindIfNeeded(model(), {});
    ASSERT_NE(panel_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_->windowHandle(), petOnXSettleMilliseconds));
    ASSERT_TRUE(sizedOnX()) << "the X server never had the window at the size Qt gave it";
    auto* root = dynamic_cast<PetOnXLedgerRoot*>(panel_->root());
    ASSERT_NE(root, nullptr);
    const QRect whole(QPoint(0, 0), petOnXGeometry(connection_, xcb_window_t(panel_->winId())).size());
    ASSERT_TRUE(processEventsUntil([&] { return shapeOnX() != QRegion(whole); }, petOnXSettleMilliseconds));
    const QRect ledger = petOnXPixels(QRect(root->ledger->mapTo(panel_, QPoint(0, 0)), root->ledger->size()));
    int frames = 0;
    int nearBlack = 0;
    int darkenedFrames = 0;
    QElapsedTimer watched;
    watched.start();
    // Frames of the breathing bar over a second and a half, each as the screen shows it.
    while (watched.elapsed() < 1500) {
        // Now and then the ledger is drawn again at once, outside the window's update request (as
        // an expose of the window is): the outline follows on a later turn, the frame goes out now.
        if (frames % 2 == 1) root->ledger->repaint();
        processEventsUntil([] { return false; }, 50);
        xcb_flush(connection_);
        const QRect onScreen = petOnXGeometry(connection_, xcb_window_t(panel_->winId()));
        const QImage shown = petOnXScreenPixels(connection_, ledger.translated(onScreen.topLeft()));
        ASSERT_FALSE(shown.isNull());
        nearBlack += petOnXNearBlack(shown);
        // The capsule's translucent plate shows in its own light colour, not darkened to grey by
        // its opacity, in every frame: the breaths repaint it without changing the outline.
        int light = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) light += qGray(shown.pixel(x, y)) >= 240;
        darkenedFrames += light < ledger.width() * 4;
        ++frames;
    }
    EXPECT_GT(frames, 10);
    EXPECT_EQ(nearBlack, 0) << "over " << frames << " frames";
    EXPECT_EQ(darkenedFrames, 0) << "over " << frames << " frames";
}

// The control panel, a frameless window above the others as the tray's panel is, stands over the
// pet while it holds the user, through the pet's own passes to the front; then the pet is above it
// again. Without a window manager the X server's stacking order is all there is.
TEST_F(PetPanelOnXChild, TheControlPanelStandsOverThePetWhileItHoldsTheUser) {
    ASSERT_NE(shownWithItsOutline(), nullptr);
    QWidget controlPanel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    controlPanel.setGeometry(panel_->geometry().adjusted(-40, -40, 40, 40));
    const auto stackedAbove = [this, &controlPanel] {
        const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection_,
                                 xcb_query_tree(connection_, xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root),
                                 nullptr),
            &std::free);
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        int pet = -1;
        int controls = -1;
        for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
            if (children[index] == xcb_window_t(panel_->winId())) pet = index;
            if (children[index] == xcb_window_t(controlPanel.winId())) controls = index;
        }
        return controls > pet;
    };

    panel_->yieldToPanel(true);
    controlPanel.show();
    controlPanel.raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controlPanel.windowHandle(), petOnXSettleMilliseconds));
    panel_->orderFrontRegardless();
    EXPECT_TRUE(processEventsUntil([&] { return stackedAbove(); }, petOnXSettleMilliseconds));
    QTest::qWait(200);
    EXPECT_TRUE(stackedAbove()) << "the pet's pass to the front left the panel under it";

    panel_->yieldToPanel(false);
    EXPECT_TRUE(processEventsUntil([&] { return !stackedAbove(); }, petOnXSettleMilliseconds))
        << "the panel closed its hold: the pet is above again";
}

// Runs the child tests `filter` names on a private X server, the desktop scaled by `scale` (Qt's
// QT_SCALE_FACTOR; empty: unscaled), and expects `tests` to pass.
void petOnXRunChild(const QString& filter, const QString& scale, int tests) {
    QProcessEnvironment environment;
    if (!scale.isEmpty()) environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    runChildTestsOnPrivateXServer(petOnXChildVariable, filter, tests, environment);
}

TEST(PetPanelOnX, TheXServerSeesThePetAtItsRestingCorner) {
    petOnXRunChild(QStringLiteral("PetPanelOnXChild.*"), QString(), 10);
}

// On a scaled desktop the backing store holds several pixels to a point, each drawn with its own
// opacity: the window's edges were hardened only at one pixel to a point, and its cut, in points,
// rounded by Qt, so the ledger's ends showed near-black again. Every test but the placements, which
// count in the X server's pixels what Qt counts in points.
TEST(PetPanelOnX, OnAScaledDesktopTheWindowIsCutToItsPixelsAndShowsNoNearBlackEdge) {
    for (const char* scale : {"2", "1.5"}) {
        SCOPED_TRACE(std::string("scaled by ") + scale);
        petOnXRunChild(QStringLiteral("PetPanelOnXChild.*-PetPanelOnXChild.RestsBottomRight*:PetPanelOnXChild.TheWindowNames*:"
                                      "PetPanelOnXChild.AMoveTheWindowManager*"),
                       QString::fromLatin1(scale), 7);
    }
}

}  // namespace
