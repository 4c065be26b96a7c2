// Every sheet and dialog the Activity window holds, at home and in each section, holds the window's
// keyboard while it shows: the walk takes the real list of the sheet layers made for the window
// (its alert, the held-naming overlay, the Tasks detail layer, each section's confirmations) and
// shows each over a focused control: the focus goes into it, Tab and Shift+Tab stay in it, keys
// sent to the control behind press nothing, Escape closes it and gives the focus back, and a
// screen reader is told a dialog or an alert.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "design/access/kiv_reading_order.h"
#include "design/access/kiv_sheet_layer.h"
#include "design/cards/kiv_confirm.h"
#include "every_section_window.h"
#include "support-app/event_loop.h"
#include "support-app/window_activation.h"

namespace {

class ActivitySheetsKeyboardTest : public ControllerFixture {};

// A control of the window behind the layer, where the user stood when it opened.
QAbstractButton* buttonBehind(QWidget& window, const KivSheetLayer& layer) {
    for (QWidget* stop : kivReadingOrder(&window))
        if (auto* button = qobject_cast<QAbstractButton*>(stop); button && !layer.isAncestorOf(button)) return button;
    return nullptr;
}

// Shows the layer as its owner does; a confirmation not yet given words gets a title and a Cancel.
void open(KivSheetLayer& layer) {
    if (auto* confirm = qobject_cast<KivConfirm*>(&layer)) {
        if (confirm->buttons().isEmpty())
            confirm->setContent(QStringLiteral("Forget this?"), QString(), {KivConfirmAction::cancel()});
        confirm->setPresented(true);
        return;
    }
    if (layer.parentWidget()) layer.setGeometry(layer.parentWidget()->rect());
    layer.show();
    layer.raise();
}

TEST_F(ActivitySheetsKeyboardTest, everySheetOfTheWindowHoldsItsKeyboardWhileItShows) {
    const std::unique_ptr<ActivityWindow> window = everySectionWindow(model());
    window->show();
    ASSERT_TRUE(activateForTest(*window));
    QList<std::optional<ActivitySection>> places{std::nullopt};
    for (const ActivitySection section : allActivitySections) places << section;
    QSet<QString> kinds;
    for (const std::optional<ActivitySection>& place : places) {
        if (place) window->select(*place);
        else window->goHome();
        processPendingEvents();
        SCOPED_TRACE(place ? sectionTitle(*place).toStdString() : std::string("home"));
        for (KivSheetLayer* layer : KivSheetLayer::all()) {
            if (layer->window() != window.get() || !layer->parentWidget()->isVisible()) continue;
            SCOPED_TRACE(layer->metaObject()->className());
            kinds << QString::fromLatin1(layer->metaObject()->className());
            QAbstractButton* behind = buttonBehind(*window, *layer);
            ASSERT_NE(behind, nullptr);
            behind->setFocus(Qt::TabFocusReason);
            int pressedBehind = 0;
            const QMetaObject::Connection counting =
                QObject::connect(behind, &QAbstractButton::clicked, [&pressedBehind] { ++pressedBehind; });
            open(*layer);
            processPendingEvents();
            ASSERT_TRUE(layer->isVisible());
            QWidget* focused = QApplication::focusWidget();
            EXPECT_TRUE(focused && (focused == layer || layer->isAncestorOf(focused))) << "the focus went into it";
            if (layer->safeFocus()) EXPECT_EQ(focused, layer->safeFocus());

            QAccessibleInterface* told = QAccessible::queryAccessibleInterface(layer);
            ASSERT_NE(told, nullptr);
            EXPECT_TRUE(told->role() == QAccessible::Dialog || told->role() == QAccessible::AlertMessage);
            if (auto* confirm = qobject_cast<KivConfirm*>(layer)) EXPECT_EQ(told->text(QAccessible::Name), confirm->title());

            for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
                for (int step = 0; step < 5; ++step) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
                    focused = QApplication::focusWidget();
                    EXPECT_TRUE(focused && (focused == layer || layer->isAncestorOf(focused))) << "Tab " << step;
                }
            }
            // The control that holds the focus turned off, then hidden: Qt's own move hands the
            // focus on, and it stays in the sheet (a sheet with no control holds the focus itself).
            QWidget* control = QApplication::focusWidget();
            ASSERT_NE(control, nullptr);
            for (const bool hiding : {false, true}) {
                if (control == layer) break;
                SCOPED_TRACE(hiding ? "hidden" : "turned off");
                control->setFocus(Qt::TabFocusReason);
                if (hiding) control->hide();
                else control->setEnabled(false);
                focused = QApplication::focusWidget();
                EXPECT_TRUE(focused && (focused == layer || layer->isAncestorOf(focused)))
                    << "the focus went to " << (focused ? focused->metaObject()->className() : "nothing");
                if (hiding) control->show();
                else control->setEnabled(true);
            }
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) QTest::keyClick(behind, key);
            EXPECT_EQ(pressedBehind, 0) << "a key behind the sheet pressed a control";

            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            processPendingEvents();
            EXPECT_FALSE(layer->isVisible()) << "Escape closes it";
            EXPECT_EQ(QApplication::focusWidget(), behind) << "the focus goes back";
            QObject::disconnect(counting);
        }
    }
    // The alert (a confirmation), the held-naming overlay and the Tasks detail layer at least.
    EXPECT_GE(kinds.size(), 3) << QStringList(kinds.begin(), kinds.end()).join(", ").toStdString();
}

// The held-naming overlay opens on its sheet's Close, and a sheet that follows another while it
// shows (the result, then the history) takes the focus onto its own Close, never behind the overlay.
TEST_F(ActivitySheetsKeyboardTest, theHeldNamingSheetsOpenOnTheirCloseAndTheNextSheetTakesTheFocus) {
    const std::unique_ptr<ActivityWindow> window = everySectionWindow(model());
    window->show();
    ASSERT_TRUE(activateForTest(*window));
    window->select(ActivitySection::speakers);
    processPendingEvents();
    QAbstractButton* behind = buttonBehind(*window, *window->heldNamingOverlay());
    ASSERT_NE(behind, nullptr);
    behind->setFocus(Qt::TabFocusReason);
    const auto focusedText = [] {
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        return button ? button->text() : QStringLiteral("no button");
    };

    window->windowState().heldNaming.heldNamingResultOpen = true;
    window->windowStateChanged();
    processPendingEvents();
    ASSERT_TRUE(window->heldNamingOverlay()->isVisible());
    EXPECT_EQ(focusedText(), "Close");
    EXPECT_TRUE(window->heldNamingOverlay()->isAncestorOf(QApplication::focusWidget()));

    window->windowState().heldNaming.heldNamingResultOpen = false;
    window->windowState().heldNaming.heldNamingHistoryOpen = true;
    window->windowStateChanged();
    processPendingEvents();
    QWidget* historyClose = window->heldNamingOverlay()->findChild<QWidget*>(QStringLiteral("heldHistoryClose"));
    ASSERT_NE(historyClose, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), historyClose);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    processPendingEvents();
    EXPECT_FALSE(window->heldNamingOverlay()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), behind);
}

}  // namespace
