// The pet's Qt window (offscreen): its frame in y-up coordinates, the stored frame read back and
// kept safe from damaged values, focus only while made key, the root view it hosts, and the moves
// it reports to the presenter (only those it did not apply itself).
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>

#include "app/controller/pet/pet_message_fixture.h"
#include "pet/panel/pet_panel.h"
#include "pet/panel/qt_pet_screens.h"
#include "pet/panel/session_pet_presenter.h"
#include "models/pet/pet_panel_frame.h"
#include "support-app/event_loop.h"
#include "support-app/fake_outside_click_monitor.h"
#include "support-app/printers.h"

namespace {

// Qt's warnings while a test runs.
QStringList qtWarnings;
void recordQtWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) qtWarnings << message;
}

class PetPanelTest : public PetMessageFixture {
protected:
    SessionPetPresenter& presenter() {
        if (!presenter_) {
            presenter_ = std::make_unique<SessionPetPresenter>(SessionPetPresenterServices{
                clock, monitor, screens, [this](SessionPetPresenter& owner) {
                    auto created = std::make_unique<PetPanel>(owner, preferences, [this](double, QSizeF viewport) {
                        ++rootsBuilt;
                        lastViewport = viewport;
                        auto* root = new QWidget();
                        root->setFixedHeight(qRound(viewport.height()) + 60);
                        return root;
                    });
                    panel = created.get();
                    return created;
                }});
        }
        return *presenter_;
    }
    void bindAndSettle() {
        presenter().bindIfNeeded(model(), {});
        for (int round = 0; round < 5; ++round) processPendingEvents();
    }
    // A standalone panel for the window's own rules.
    std::unique_ptr<PetPanel> standalonePanel() {
        return std::make_unique<PetPanel>(presenter(), preferences, [](double, QSizeF) { return new QWidget(); });
    }

    FakeOutsideClickMonitor monitor;
    QtPetScreens screens;
    PetPanel* panel = nullptr;
    int rootsBuilt = 0;
    QSizeF lastViewport;
    std::unique_ptr<SessionPetPresenter> presenter_;
};

TEST_F(PetPanelTest, WithoutAStoredFrameItStandsAtTheOriginAndFlipsToQt) {
    const std::unique_ptr<PetPanel> window = standalonePanel();
    EXPECT_EQ(window->frame(), PetPanel::initialFrame);
    const double bottom = QtPetScreens::primaryBottomEdge();
    ASSERT_GT(bottom, 0);
    window->setFrame(QRectF(40, 30, 300, 200));
    EXPECT_EQ(window->geometry(), QRect(40, int(bottom) - 230, 300, 200));
    EXPECT_EQ(window->frame(), QRectF(40, 30, 300, 200));
}

TEST_F(PetPanelTest, ReadsItsStoredFrameAndIgnoresADamagedOne) {
    struct StoredCase {
        const char* name;
        QVariantMap stored;
        QRectF expected;
    };
    const StoredCase cases[] = {
        {"stored", {{"x", 120}, {"y", 48}, {"width", 392}, {"height", 300}}, QRectF(120, 48, 392, 300)},
        {"no size", {{"x", 120}, {"y", 48}, {"width", 0}, {"height", 300}}, PetPanel::initialFrame},
        {"not a number", {{"x", "left"}, {"y", 48}, {"width", 392}, {"height", 300}}, QRectF(0, 48, 392, 300)},
        {"absurd", {{"x", 1e300}, {"y", 48}, {"width", 392}, {"height", 300}}, PetPanel::initialFrame},
    };
    for (const StoredCase& c : cases) {
        preferences.setDictionary(PetPanel::autosaveKey, c.stored);
        EXPECT_EQ(standalonePanel()->frame(), c.expected) << c.name;
    }
}

// A frame is saved 400 ms after its last change, so that a drag writes the preferences once; Quit,
// which ends the process at once, saves a frame changed within those 400 ms first.
TEST_F(PetPanelTest, QuitSavesAFrameChangedWithinTheLast400Milliseconds) {
    const std::unique_ptr<PetPanel> window = standalonePanel();
    window->show();
    processPendingEvents();
    window->savePendingFrame();
    const QRectF moved(60, 45, window->frame().width(), window->frame().height());
    window->setFrame(moved);
    const auto saved = [&] {
        const QVariantMap frame = preferences.dictionaryValue(PetPanel::autosaveKey).value_or(QVariantMap());
        return QPointF(frame.value(QStringLiteral("x")).toDouble(), frame.value(QStringLiteral("y")).toDouble());
    };
    ASSERT_NE(saved(), moved.topLeft()) << "the move was saved at once, so Quit had nothing left to save";
    window->savePendingFrame();
    EXPECT_EQ(saved(), moved.topLeft()) << "Quit dropped the frame the move had just changed";
}

TEST_F(PetPanelTest, AFrameBelowTheRootsMinimumGrowsUpwardFromItsCorner) {
    const std::unique_ptr<PetPanel> window = std::make_unique<PetPanel>(presenter(), preferences, [](double, QSizeF) {
        auto* root = new QWidget();
        root->setMinimumSize(300, 250);
        return root;
    });
    window->setRoot(1, QSizeF(100, 100));
    window->setFrame(QRectF(40, 30, 200, 120));
    EXPECT_EQ(window->frame(), QRectF(40, 30, 300, 250));
}

// A tiling desktop (sway) floats a window whose least and largest sizes are one, and tiles any
// other: the pet asks for the size it is given, whichever frame, and a root that grows past it
// still grows the window.
TEST_F(PetPanelTest, TheWindowAsksForTheSizeItIsGivenAloneSoATilingDesktopFloatsIt) {
    bindAndSettle();
    ASSERT_NE(panel, nullptr);
    const auto asksForItsSize = [&] {
        const QWindow* window = panel->windowHandle();
        return window && window->minimumSize() == panel->size() && window->maximumSize() == panel->size();
    };
    EXPECT_TRUE(asksForItsSize()) << "the window is " << panel->width() << "x" << panel->height();
    const QRectF larger(panel->frame().topLeft(), panel->frame().size() + QSizeF(60, 40));
    panel->setFrame(larger);
    EXPECT_EQ(panel->frame(), larger);
    EXPECT_TRUE(asksForItsSize()) << "after a larger frame";
    const QRectF smaller(larger.topLeft(), larger.size() - QSizeF(30, 20));
    panel->setFrame(smaller);
    EXPECT_EQ(panel->frame(), smaller);
    EXPECT_TRUE(asksForItsSize()) << "after a smaller frame";

    // The root's least height grows past the window's (a view revealed inside it): the window
    // grows with it, and asks for that size.
    panel->root()->setFixedHeight(panel->height() + 50);
    processPendingEvents();
    EXPECT_EQ(panel->height(), panel->root()->height());
    EXPECT_TRUE(asksForItsSize()) << "after the root grew";
}

TEST_F(PetPanelTest, TakesTheFocusOnlyWhileMadeKey) {
    const std::unique_ptr<PetPanel> window = standalonePanel();
    window->orderFrontRegardless();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus);
    window->makeKeyAndOrderFront();
    EXPECT_FALSE(window->windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus);
    window->orderOut();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus);
}

TEST_F(PetPanelTest, StandsAmongTheOtherWindowsWhileThePanelHoldsTheUserAndAboveThemAfter) {
    const std::unique_ptr<PetPanel> window = standalonePanel();
    window->orderFrontRegardless();
    const Qt::WindowFlags built = window->windowFlags();
    ASSERT_TRUE(window->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    window->yieldToPanel(true);
    EXPECT_FALSE(window->windowHandle()->flags() & Qt::WindowStaysOnTopHint) << "the panel and its dialogs stand over it";
    window->orderFrontRegardless();
    EXPECT_TRUE(window->isVisible()) << "it stays on the screen";
    EXPECT_FALSE(window->windowHandle()->flags() & Qt::WindowStaysOnTopHint) << "its own passes do not lift it";
    window->yieldToPanel(false);
    EXPECT_TRUE(window->windowHandle()->flags() & Qt::WindowStaysOnTopHint) << "above the others again";
    EXPECT_EQ(window->windowFlags(), built) << "the window was not built anew";
    EXPECT_TRUE(window->windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus);
}

// One of the application's own windows (the Activity window, the plain panel) that has the keyboard
// stands over the pet as the tray's panel does: the pet is among the other windows while it has the
// keyboard, whatever the panel says meanwhile, and above them again once another program has it.
TEST_F(PetPanelTest, StandsAmongTheOtherWindowsWhileOneOfTheApplicationsOwnWindowsHasTheKeyboard) {
    const std::unique_ptr<PetPanel> pet = standalonePanel();
    pet->orderFrontRegardless();
    const auto onTop = [&] { return bool(pet->windowHandle()->flags() & Qt::WindowStaysOnTopHint); };
    ASSERT_TRUE(onTop());
    auto activity = std::make_unique<QWidget>();
    activity->setGeometry(pet->geometry().adjusted(-100, -100, 100, 100));
    activity->show();
    activity->activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return QGuiApplication::focusWindow() == activity->windowHandle(); }, 2'000));
    EXPECT_FALSE(onTop()) << "the window with the keyboard stands over it";
    pet->yieldToPanel(true);
    pet->yieldToPanel(false);
    EXPECT_FALSE(onTop()) << "the panel's hold ended while the window still has the keyboard";

    // The window closes, and the application has none with the keyboard.
    activity->hide();
    EXPECT_TRUE(processEventsUntil(onTop, 2'000)) << "above the others again";
}

TEST_F(PetPanelTest, HostsANewRootOnEveryPassAndMeasuresIt) {
    bindAndSettle();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(rootsBuilt, 24);
    ASSERT_NE(panel->root(), nullptr);
    const double rootHeight = std::round(lastViewport.height()) + 60;
    EXPECT_EQ(panel->fittingHeight(392, 900), rootHeight);
    EXPECT_EQ(panel->fittingHeight(392, 50), 50);
    EXPECT_EQ(panel->frame().height(), std::max(rootHeight, 120.0));
    EXPECT_GE(panel->frame().width(), 392);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(PetPanelTest, AMoveTheUserMadeParksThePetAndTheFrameIsStored) {
    bindAndSettle();
    ASSERT_NE(panel, nullptr);
    const std::optional<QPointF> before = presenter().restingAnchor();
    ASSERT_TRUE(before);
    EXPECT_EQ(panel->frame().topLeft(),
              PetPanelFrame::positioned(panel->frame().size(), *before, screens.visibleFrames()).topLeft());
    // The user takes hold of its background, and the window moves without the presenter (the
    // window manager's drag, or the panel's own where there is none).
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
    panel->move(panel->pos() - QPoint(50, 20));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(5, 5));
    processEventsUntil([&] { return presenter().restingAnchor() != before; }, 2000);
    EXPECT_EQ(presenter().restingAnchor(), panel->frame().topLeft());
    ASSERT_TRUE(processEventsUntil([&] { return preferences.dictionaryValue(PetPanel::autosaveKey).has_value(); }));
    const QVariantMap stored = *preferences.dictionaryValue(PetPanel::autosaveKey);
    EXPECT_EQ(QRectF(stored.value("x").toDouble(), stored.value("y").toDouble(), stored.value("width").toDouble(),
                     stored.value("height").toDouble()),
              panel->frame());
}

// A desktop that places its windows itself (weston's XWayland) moves the pet where it chooses as
// it shows: that is no place the user gave, and neither parks it nor is kept for the next start.
TEST_F(PetPanelTest, AMoveTheDesktopMadeIsNeitherParkedNorStored) {
    bindAndSettle();
    ASSERT_NE(panel, nullptr);
    const std::optional<QPointF> before = presenter().restingAnchor();
    ASSERT_TRUE(before);
    const QRectF placed = panel->frame();
    const auto stored = [&]() -> std::optional<QRectF> {
        const std::optional<QVariantMap> frame = preferences.dictionaryValue(PetPanel::autosaveKey);
        if (!frame || frame->isEmpty()) return std::nullopt;
        return QRectF(frame->value("x").toDouble(), frame->value("y").toDouble(), frame->value("width").toDouble(),
                      frame->value("height").toDouble());
    };
    ASSERT_TRUE(processEventsUntil([&] { return stored().has_value(); }));
    preferences.setDictionary(PetPanel::autosaveKey, {});

    panel->move(QPoint(32, 32));
    processPendingEvents();
    EXPECT_EQ(presenter().restingAnchor(), before) << "the pet keeps its resting corner";
    // The next pass places it at its corner again, and what is stored is where it rests.
    pet().petNotice.set(QStringLiteral("Copied"));
    ASSERT_TRUE(processEventsUntil([&] { return stored().has_value(); }));
    EXPECT_EQ(*stored(), placed) << "only the pet's own frame is stored";
    EXPECT_EQ(panel->frame(), placed);
}

TEST_F(PetPanelTest, ItsRepaintsTakeTheOutlineWithoutPaintingAViewInsideAnothersRepaint) {
    // The offscreen window's backing store has no alpha channel, as a desktop's may not: the
    // outline is drawn again from the views, which Qt refuses inside the repaint that is painting
    // them ("Recursive repaint detected", twice a second on a desktop with one).
    qtWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordQtWarning);
    bindAndSettle();
    ASSERT_NE(panel, nullptr);
    panel->root()->update();
    QCoreApplication::sendPostedEvents(panel, QEvent::UpdateRequest);
    processPendingEvents();
    qInstallMessageHandler(previous);
    EXPECT_EQ(qtWarnings.filter(QStringLiteral("Recursive repaint")), QStringList());
}

}  // namespace
