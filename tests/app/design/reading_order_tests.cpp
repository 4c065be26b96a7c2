// Tab's reading order of a column whose list scrolls under a fixed header: the header's button,
// then every row from the first, wherever the list stands scrolled; and the stop a control gone
// from a grid hands the keyboard to.
#include <QGridLayout>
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

// A grid of two rows of two buttons: where the one that held the keyboard stood (its row, its
// column), which of them are gone, and the stop that then has the keyboard.
struct GoneStopCase {
    const char* name;
    int row;
    int column;
    QList<int> gone;
    int expected;
};

void PrintTo(const GoneStopCase& gone, std::ostream* out) { *out << gone.name; }

class StopAtOrAfter : public testing::TestWithParam<GoneStopCase> {};

TEST_P(StopAtOrAfter, isTheFirstStopFromTheGoneControlsPlaceInReadingOrder) {
    QWidget grid;
    auto* layout = new QGridLayout(&grid);
    QList<QPushButton*> buttons;
    for (int index = 0; index < 4; ++index) {
        buttons << new QPushButton(QStringLiteral("Button %1").arg(index), &grid);
        layout->addWidget(buttons.last(), index / 2, index % 2);
    }
    grid.resize(300, 120);
    grid.show();
    processPendingEvents();
    const QPushButton* held = buttons.at(GetParam().row * 2 + GetParam().column);
    const QRect place = held->geometry();
    for (const int index : GetParam().gone) buttons.at(index)->setEnabled(false);
    EXPECT_EQ(kivStopAtOrAfter(&grid, place), buttons.at(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    GoneStops, StopAtOrAfter,
    testing::Values(GoneStopCase{"theNextInItsRow", 0, 0, {0}, 1}, GoneStopCase{"theFirstOfTheNextRow", 0, 1, {1}, 2},
                    GoneStopCase{"pastOthersGone", 0, 1, {1, 2}, 3},
                    GoneStopCase{"theLastBeforeItWhenNoneFollows", 1, 1, {3}, 2}),
    [](const testing::TestParamInfo<GoneStopCase>& info) { return std::string(info.param.name); });

}  // namespace
