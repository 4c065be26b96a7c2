// The footer's two rows.
#include "panel/control_panel_footer.h"

#include "design/buttons/kiv_button.h"
#include "design/look/kiv_type.h"
#include "panel/panel_footer_label.h"
#include "platform/system/quit_without_closing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Shows a text made from the model's current version and server status above a Quit button. The
// constructor builds both rows once; later changes of the core state only rewrite the label
// through render.
ControlPanelFooter::ControlPanelFooter(ControllerModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      label_(new QLabel(this)),
      quit_(new KivButton(QStringLiteral("Quit"), KivQuietButtonStyle{}, this)) {
    setFont(KivType::mono(10));
    setForegroundRole(QPalette::PlaceholderText);
    // A child inherits its parent's font but not its foreground role, so the label needs its own.
    label_->setForegroundRole(QPalette::PlaceholderText);
    // Otherwise QLabel would guess the format and render text resembling markup as rich text.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    quit_->setSymbol(QStringLiteral("power"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(label_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(quit_);
    column->addLayout(buttons);

    // Quitting asks nothing: every change already went through the helper.
    connect(quit_, &KivButton::clicked, this, &quitWithoutClosingWindows);
    connect(&model_.core(), &ModelState::changed, this, &ControlPanelFooter::render);
    // The signal reports only later changes, so the first text is set here.
    render();
}

void ControlPanelFooter::render() {
    label_->setText(footerLabel(model_.currentVersion(), model_.core().status.get()));
}
