// Lists and rows as assistive technology reads them: a marked list is a list; a row card that
// opens something is a list item named by the texts it shows (not by its buttons), focusable, and
// clicked by Space, Return and its Press action; a card that opens nothing is no stop of the
// keyboard and offers no Press. A page marked once it was read (as a screen reader's bridge reads
// a page while its window builds it) is a pane named by its heading all the same.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "design/access/kiv_accessible_rows.h"
#include "design/cards/kiv_row_card.h"
#include "support-app/event_loop.h"

namespace {

struct ListOfCards {
    ListOfCards() {
        kivMarkAccessibleList(&list);
        auto* column = new QVBoxLayout(&list);
        for (const char* title : {"Standup", "Review"}) {
            auto* content = new QWidget;
            auto* row = new QHBoxLayout(content);
            row->addWidget(new QLabel(QString::fromLatin1(title)));
            row->addWidget(new QLabel(QStringLiteral("Today 09:30")));
            row->addWidget(new QPushButton(QStringLiteral("Run now")));
            KivRowCard* card = kivRowCard(content);
            column->addWidget(card);
            cards << card;
        }
        QObject::connect(cards.first(), &KivRowCard::clicked, [this] { ++clicks; });
        list.show();
        processPendingEvents();
    }
    QWidget list;
    QList<KivRowCard*> cards;
    int clicks = 0;
};

TEST(KivAccessibleRows, aListOfCardsIsAListOfItemsNamedByWhatTheyShowAndPressedFromTheKeyboardOrTheirAction) {
    ListOfCards fixture;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&fixture.list);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);

    QAccessibleInterface* opening = QAccessible::queryAccessibleInterface(fixture.cards.first());
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->role(), QAccessible::ListItem);
    EXPECT_EQ(opening->text(QAccessible::Name), "Standup, Today 09:30") << "the row's button is not its name";
    EXPECT_TRUE(opening->state().focusable);
    QAccessibleActionInterface* actions = opening->actionInterface();
    ASSERT_TRUE(actions);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    processPendingEvents();
    EXPECT_EQ(fixture.clicks, 1) << "the action clicks the row";

    fixture.cards.first()->setFocus();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(fixture.cards.first(), key);
    EXPECT_EQ(fixture.clicks, 4) << "Space and Return click the focused row";

    fixture.cards.first()->setAccessibleName(QStringLiteral("Standup meeting"));
    EXPECT_EQ(opening->text(QAccessible::Name), "Standup meeting") << "a name given on purpose stays";

    QAccessibleInterface* still = QAccessible::queryAccessibleInterface(fixture.cards.last());
    ASSERT_TRUE(still);
    EXPECT_EQ(still->role(), QAccessible::ListItem);
    EXPECT_FALSE(still->state().focusable) << "a card that opens nothing is no stop of the keyboard";
    EXPECT_FALSE(still->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

TEST(KivAccessibleRows, aPageReadBeforeItsWindowMarkedItIsAPaneNamedByItsHeading) {
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->addWidget(new QLabel(QStringLiteral("Import meetings")));
    column->addWidget(new QPushButton(QStringLiteral("Close")));
    QAccessibleInterface* before = QAccessible::queryAccessibleInterface(&page);
    ASSERT_TRUE(before);
    ASSERT_NE(before->role(), QAccessible::Pane);

    kivMarkAccessiblePage(&page);
    page.show();
    processPendingEvents();
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&page);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->role(), QAccessible::Pane);
    EXPECT_EQ(read->text(QAccessible::Name), "Import meetings");
}

}  // namespace
