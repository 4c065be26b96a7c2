// A Messages row as the keyboard and a screen reader meet it: a list item named by what it shows
// (its title, time, the user's words and the answer's start), opened by Space, Return and its
// Press action, as by a click.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDateTime>
#include <QTimeZone>
#include <functional>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/messages/list/message_row_view.h"
#include "support-app/event_loop.h"

namespace {

TEST(MessageRowAccess, aRowIsAListItemNamedByWhatItShowsAndOpensByKeyOrAction) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1742292600, QTimeZone::utc());
    MessageRowView row(GlassesTurn::make(QStringLiteral("turn-12"), 12, 1742292012, QStringLiteral("Which road to the harbour?"),
                                         QStringLiteral("The coast road."), QStringLiteral("g2"), QString()),
                       now);
    int opened = 0;
    QObject::connect(&row, &QAbstractButton::clicked, [&] { ++opened; });
    row.show();
    processPendingEvents();

    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&row);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->role(), QAccessible::ListItem);
    const QString name = access->text(QAccessible::Name);
    for (const char* shown : {"Message #12", "Which road to the harbour?", "The coast road."})
        EXPECT_TRUE(name.contains(QString::fromUtf8(shown))) << name.toStdString() << " names " << shown;
    EXPECT_TRUE(access->state().focusable);

    struct Press {
        const char* name;
        std::function<void()> press;
    };
    const Press presses[] = {
        {"Space", [&] { QTest::keyClick(&row, Qt::Key_Space); }},
        {"Return", [&] { QTest::keyClick(&row, Qt::Key_Return); }},
        {"Enter", [&] { QTest::keyClick(&row, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"the Press action", [&] { access->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }},
    };
    row.setFocus();
    for (const Press& press : presses) {
        const int before = opened;
        press.press();
        processPendingEvents();
        EXPECT_EQ(opened, before + 1) << press.name << " opens the row";
    }
}

// A row whose time is unknown shows a dash in its place; the dash is not read out, and the row's
// name runs on from its title to its words.
TEST(MessageRowAccess, aMissingValueIsLeftOutOfTheRowsName) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1742292600, QTimeZone::utc());
    MessageRowView row(GlassesTurn::make(QStringLiteral("turn-144"), 144, std::nullopt, QStringLiteral("Question 44"),
                                         QStringLiteral("Answer 44."), QStringLiteral("g2"), QString()),
                       now);
    row.show();
    processPendingEvents();
    const QString name = QAccessible::queryAccessibleInterface(&row)->text(QAccessible::Name);
    EXPECT_TRUE(name.startsWith(QStringLiteral("Message #144, Question 44"))) << name.toStdString();
    EXPECT_FALSE(name.contains(QChar(0x2014))) << name.toStdString();
}

}  // namespace
