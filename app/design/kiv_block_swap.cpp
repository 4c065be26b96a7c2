// Swapping a view's rebuilt block.
#include "design/kiv_block_swap.h"

#include <QBoxLayout>
#include <QWidget>

#include "design/kiv_place.h"

// Puts a rebuilt block where the old one stood, or inserts the first one. The user's place is
// taken before the old block gives up focus and leaves the layout, and is restored last.
void kivSwapBlock(QBoxLayout* column, QWidget* shown, QWidget* made, int index, int stretch) {
    if (!shown) {
        column->insertWidget(index, made, stretch);
        return;
    }
    const KivPlace place = KivPlace::take(shown);
    KivPlace::releaseFocus(shown);
    // replaceWidget hands back the old layout item, which the caller must delete; the widget
    // itself survives.
    delete column->replaceWidget(shown, made);
    shown->hide();
    shown->deleteLater();
    place.restore(made);
}
