// Following the model's notice and drawing it.
#include "panel/panel_notice_line.h"

#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "panel/widgets/column_widgets.h"
#include "panel/widgets/panel_widgets.h"

PanelNoticeLine::PanelNoticeLine(ControllerModel& model, QWidget* parent)
    : QWidget(parent), model_(model), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    setVisible(false);
    new ModelFollower(this, {&model.core()}, [this] { follow(); });
}

// The label is made without a parent, so the caller has to place it.
QWidget* PanelNoticeLine::drawn(const CoreNotice& notice) {
    return new PanelLabel(notice.text, panel_type::caption(), notice.failure ? PanelTone::red : PanelTone::green);
}

// The core changes for other reasons too; a notice equal to the one shown returns early, so
// arrived() is not repeated for it.
void PanelNoticeLine::follow() {
    const std::optional<CoreNotice> notice = model_.core().notice.get();
    if (notice == shown_) return;
    shown_ = notice;
    replaceColumnWidgets(layout_, notice ? QList<ColumnWidget>{{drawn(*notice)}} : QList<ColumnWidget>{});
    setVisible(notice.has_value());
    // Emitted last, when the line is filled and visible; a cleared notice only empties and hides
    // it.
    if (notice) emit arrived();
}
