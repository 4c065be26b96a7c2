// The Memories section's native pane.
#include "activity/memories/memories_pane.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/activity_window_host.h"
#include "activity/memories/context/context_list_view.h"
#include "activity/memories/learning/knowledge_pane_view.h"
#include "activity/memories/learning/learning_list_view.h"
#include "activity/memories/memories_section_rules.h"
#include "design/layout/kiv_block_swap.h"
#include "design/look/kiv_palette.h"

// Shows one memories subview at a time under a picker, with the window state deciding which one. A
// press goes through choose, which changes the state first, then lets showBody build the matching
// body, and last hands the resulting closes and loads to the host. Building the pane runs no
// transition of its own, so loadMemoriesSubview exists as a separate request that leaves both the
// state and the body as they are.
void loadMemoriesSubview(ActivityWindowHost& host, std::optional<MemoriesSubview> subview) {
    host.runTransition(memoriesSubviewLoad(host.windowState(), subview));
}

MemoriesPane::MemoriesPane(ControllerModel& model, ActivityWindowHost& host, QWidget* parent)
    : QWidget(parent), model_(model), host_(host), shown_(host.windowState().memoriesSubview) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    header_ = new QWidget(this);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(24, 8, 24, 9);
    row->setSpacing(12);
    picker_ = std::make_unique<ActivityTabPicker<MemoriesSubview>>(
        QStringLiteral("Memories view"), QStringLiteral("memoriesSubview-"), header_,
        [this](MemoriesSubview subview) { choose(subview); });
    picker_->widget()->setObjectName(QStringLiteral("memoriesViewPicker"));
    picker_->widget()->setMaximumWidth(460);
    row->addWidget(picker_->widget());
    row->addStretch(1);
    column_->addWidget(header_);
    showBody();
}

QAbstractButton* MemoriesPane::segment(MemoriesSubview subview) const { return picker_->button(subview); }

void MemoriesPane::choose(MemoriesSubview subview) {
    // Writes the new subview into the window state as well as returning the work to run, so it has
    // to come before showBody, which reads that state.
    const ActivityTransition change = memoriesSubviewChange(host_.windowState(), subview);
    showBody();
    if (!change.calls.isEmpty() || !change.loads.isEmpty()) host_.runTransition(change);
}

void MemoriesPane::showBody() {
    const MemoriesSubview subview = host_.windowState().memoriesSubview;
    picker_->showChosen(subview);
    // During construction shown_ already equals the state's subview, so only the null body_ lets
    // the first body be built. Later, choosing the shown subview again keeps the existing view.
    if (body_ && subview == shown_) return;
    shown_ = subview;
    QWidget* made = nullptr;
    switch (subview) {
    case MemoriesSubview::allMemories: made = new ContextListView(model_, host_, QStringLiteral("memory")); break;
    case MemoriesSubview::recentLearning: made = new LearningListView(model_, host_, LearningFilter::recent); break;
    case MemoriesSubview::toReview: made = new LearningListView(model_, host_, LearningFilter::toReview); break;
    case MemoriesSubview::knowledge: made = new KnowledgePaneView(model_, host_); break;
    }
    made->setParent(this);
    // body_ still names the old view here, or null the first time, so it is reassigned only after
    // the swap.
    kivSwapBlock(column_, body_, made, -1, 1);
    made->show();
    body_ = made;
}

void MemoriesPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // QRect::bottom() is the last row inside the header: a header 50 high at the top puts the line
    // at y 49, within its bottom margin.
    painter.fillRect(QRect(0, header_->geometry().bottom(), width(), 1), KivPalette::line.resolved(this));
}
