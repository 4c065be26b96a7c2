// Swapping a view's rebuilt block.
#include "design/layout/kiv_block_swap.h"

#include <QBoxLayout>
#include <QWidget>

#include "design/layout/kiv_place.h"

void kivSwapBlock(QBoxLayout* column, QWidget* shown, QWidget* made, int index, int stretch) {
    if (!shown) {
        column->insertWidget(index, made, stretch);
        return;
    }
    const KivPlace place = KivPlace::take(shown);
    KivPlace::releaseFocus(shown);
    delete column->replaceWidget(shown, made);
    shown->hide();
    shown->deleteLater();
    // The old block is gone from the screen at once, so the new one stands in its place at once:
    // a frame drawn in between would show the view with the block missing.
    KivPlace::settle(made);
    place.restore(made);
}
