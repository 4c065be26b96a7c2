// Tab's reading order of a column whose list scrolls under a fixed header: the header's button,
// then every row from the first, wherever the list stands scrolled.
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "design/access/kiv_reading_order.h"
#include "support-app/event_loop.h"

namespace {

TEST(ReadingOrder, aScrolledListStillReadsBelowItsHeaderFromItsFirstRow) {
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), &column);
    layout->addWidget(refresh);
    auto* scroll = new QScrollArea(&column);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    QList<QWidget*> expected{refresh};
    for (int row = 0; row < 30; ++row) {
        auto* button = new QPushButton(QStringLiteral("Row %1").arg(row), rows);
        rowColumn->addWidget(button);
        expected << button;
    }
    scroll->setWidget(rows);
    layout->addWidget(scroll);
    column.resize(300, 240);
    column.show();
    processPendingEvents();
    for (const int share : {0, 1, 2}) {
        QScrollBar* bar = scroll->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << "the rows overflow the column";
        bar->setValue(bar->maximum() * share / 2);
        processPendingEvents();
        EXPECT_EQ(kivReadingOrder(&column), expected) << "scrolled to " << bar->value();
    }
}

}  // namespace
