// The application's names for unnamed controls (installed by the test entry as by the app): a
// symbol button takes its tooltip and follows it, a field its placeholder, a button with words is
// left to Qt, and a name given on purpose, before or after, stays.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

#include "support-app/event_loop.h"

namespace {

QString spokenName(QWidget& widget) {
    QAccessible::setActive(true);
    return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name);
}

TEST(KivAccessibleNames, UnnamedControlsTakeTheirTooltipOrPlaceholderAndAGivenNameStays) {
    QWidget window;
    auto* symbol = new QToolButton(&window);
    symbol->setToolTip("Refresh status");
    auto* worded = new QToolButton(&window);
    worded->setText("Record");
    worded->setToolTip("Record a new hot key");
    auto* field = new QLineEdit(&window);
    field->setPlaceholderText("Search characters");
    auto* namedBefore = new QToolButton(&window);
    namedBefore->setAccessibleName("Open Activity");
    namedBefore->setToolTip("Open every section in a window");
    auto* namedAfter = new QToolButton(&window);
    namedAfter->setToolTip("A long help text");
    namedAfter->setAccessibleName("Short name");
    auto* slider = new QSlider(&window);
    window.show();
    processPendingEvents();

    EXPECT_EQ(spokenName(*symbol), "Refresh status");
    EXPECT_EQ(spokenName(*worded), "Record");
    EXPECT_EQ(spokenName(*field), "Search characters");
    EXPECT_EQ(spokenName(*namedBefore), "Open Activity");
    EXPECT_EQ(spokenName(*namedAfter), "Short name");
    EXPECT_EQ(spokenName(*slider), "") << "nothing to take a name from: its maker names it";

    symbol->setToolTip("Refresh now");
    namedBefore->setToolTip("Another help text");
    EXPECT_EQ(spokenName(*symbol), "Refresh now");
    EXPECT_EQ(spokenName(*namedBefore), "Open Activity");
}

}  // namespace
