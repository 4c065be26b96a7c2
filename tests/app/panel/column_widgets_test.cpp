// Replacing a column's widgets: the new ones show with the column and are laid out at once, in
// their alignments, and the old ones leave the column at once but are deleted only on a later turn.
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "panel/widgets/column_widgets.h"
#include "support-app/event_loop.h"

namespace {

// A widget of a fixed height, so that the column's height tells which widgets it lays out.
QWidget* block(int height) {
    auto* widget = new QWidget;
    widget->setFixedHeight(height);
    return widget;
}

struct Column {
    QWidget view;
    QVBoxLayout* layout = new QVBoxLayout(&view);
    Column() {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
};

TEST(ColumnWidgets, aShownColumnShowsAndLaysOutItsNewWidgetsAtOnce) {
    Column column;
    column.view.show();
    processPendingEvents();
    QWidget* first = block(40);
    QWidget* second = block(60);
    replaceColumnWidgets(column.layout, {{first}, {second, Qt::AlignRight}});
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(column.view.minimumSizeHint().height(), 100);
    EXPECT_EQ(column.view.height(), 100) << "the shown window is sized for both at once";
    EXPECT_EQ(second->y(), 40);
    EXPECT_EQ(column.layout->itemAt(1)->alignment(), Qt::AlignRight);
}

TEST(ColumnWidgets, aHiddenColumnsNewWidgetsShowWithIt) {
    Column column;
    QWidget* only = block(30);
    replaceColumnWidgets(column.layout, {{only}});
    EXPECT_FALSE(only->isVisible());
    column.view.show();
    processPendingEvents();
    EXPECT_TRUE(only->isVisible());
    EXPECT_EQ(column.view.height(), 30);
}

TEST(ColumnWidgets, theOldWidgetsLeaveAtOnceAndAreDeletedOnALaterTurn) {
    Column column;
    column.view.show();
    auto* pressed = new QPushButton;
    replaceColumnWidgets(column.layout, {{pressed}, {block(20)}});
    QPointer<QPushButton> old(pressed);
    QObject::connect(pressed, &QPushButton::clicked, &column.view,
                     [&] { replaceColumnWidgets(column.layout, {{block(10)}}); });
    pressed->click();
    ASSERT_FALSE(old.isNull()) << "the sender of the change outlives its own click";
    EXPECT_FALSE(old->isVisible());
    EXPECT_EQ(column.layout->count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

}  // namespace
