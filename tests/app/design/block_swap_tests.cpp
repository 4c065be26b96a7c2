// A view's rebuilt block takes the old one's place in the same turn of the event loop: the old
// block is hidden at once, so the new one is shown and laid out at once too, and no frame drawn
// in between shows the view with the block missing.
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "design/layout/kiv_block_swap.h"
#include "support-app/event_loop.h"

namespace {

TEST(KivBlockSwap, TheNewBlockStandsInTheOldOnesPlaceBeforeTheNextFrame) {
    QWidget view;
    auto* column = new QVBoxLayout(&view);
    column->addWidget(new QLabel(QStringLiteral("Header"), &view));
    auto* shown = new QLabel(QStringLiteral("Rows as they were"), &view);
    column->addWidget(shown, 1);
    view.resize(300, 200);
    view.show();
    processPendingEvents();
    const QRect place = shown->geometry();

    // The new block is built as views build them: a child of the shown view, not shown by itself.
    auto* made = new QLabel(QStringLiteral("Rows as they are now"), &view);
    kivSwapBlock(column, shown, made, -1, 1);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(made->isVisible()) << "shown in the same turn as the old block was hidden";
    EXPECT_EQ(made->geometry(), place) << "laid out where the old block stood";

    // A block its view hides on purpose stays hidden.
    auto* hidden = new QLabel(QStringLiteral("Not yet"), &view);
    hidden->hide();
    kivSwapBlock(column, made, hidden, -1, 1);
    EXPECT_FALSE(hidden->isVisible());
}

}  // namespace
