// Swapping a view's rebuilt block.
#include "design/kiv_block_swap.h"

#include <QBoxLayout>
#include <QWidget>

void kivSwapBlock(QBoxLayout* column, QWidget* shown, QWidget* made, int index, int stretch) {
    if (!shown) {
        column->insertWidget(index, made, stretch);
        return;
    }
    delete column->replaceWidget(shown, made);
    shown->hide();
    shown->deleteLater();
}
