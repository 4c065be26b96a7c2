// The import and suggestions panes' shared frame and load.
#include "activity/meetings/merge/merge_pane.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>

#include "activity/meetings/merge/merge_card.h"
#include "activity/sessions/sessions_widgets.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

// Paints the panel background, builds the shared title row and ties one load to the pane's
// visibility. Showing the pane starts a load through loadOnAppearance() with a new task; hiding or
// destroying the pane cancels that task.
MergePane::MergePane(bool loadsOnAppearance, QWidget* parent) : QWidget(parent), loadsOnAppearance_(loadsOnAppearance) {}

MergePane::~MergePane() { appearance_.cancel(); }

void MergePane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), KivPalette::panel.resolved(this));
}

void MergePane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored. The
    // pane has not newly appeared then, so its load is not started again.
    if (event->spontaneous() || !loadsOnAppearance_) return;
    appearance_.cancel();
    // A cancelled task is not reused: each appearance gets a new one, kept in the member so that
    // hiding can reach it.
    appearance_ = HelperTask();
    loadOnAppearance(appearance_);
}

void MergePane::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) appearance_.cancel();
}

MergePane::TitleRow MergePane::buildTitleRow(const QString& title, QWidget* header) {
    TitleRow made;
    made.row = new QHBoxLayout;
    made.row->addWidget(
        new SessionsText(title, KivType::display(20, KivType::Weight::medium), sessionsPrimaryColor(), header), 0,
        Qt::AlignBaseline);
    made.row->addStretch(1);
    made.spinner = mergeSpinner(header);
    made.refresh = new KivButton(QStringLiteral("Refresh"), KivQuietButtonStyle{}, header);
    made.close = new KivButton(QStringLiteral("Close"), KivQuietButtonStyle{}, header);
    made.row->addWidget(made.spinner, 0, Qt::AlignVCenter);
    made.row->addWidget(made.refresh);
    made.row->addWidget(made.close);
    return made;
}
