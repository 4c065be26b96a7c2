// The import and suggestions panes' shared frame and load.
#include "activity/meetings/merge_pane.h"

#include <QPainter>
#include <QShowEvent>

#include "design/kiv_palette.h"

// Paints the panes' shared background and ties a load to the time on screen: showing the pane
// starts it, hiding or destroying the pane cancels it.
MergePane::MergePane(bool loadsOnAppearance, QWidget* parent) : QWidget(parent), loadsOnAppearance_(loadsOnAppearance) {}

MergePane::~MergePane() { appearance_.cancel(); }

void MergePane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), KivPalette::panel.resolved(this));
}

void MergePane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window, and
    // must not load again.
    if (event->spontaneous() || !loadsOnAppearance_) return;
    appearance_.cancel();
    // A new task, because the old one is already cancelled.
    appearance_ = HelperTask();
    loadOnAppearance(appearance_);
}

void MergePane::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) appearance_.cancel();
}
