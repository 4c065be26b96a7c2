// The header's layout and its two buttons.
#include "panel/control_panel_header.h"

#include <utility>

#include "design/drawings/kiv_brand.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_type.h"
#include "panel/widgets/busy_spinner.h"
#include "panel/panel_header_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A borderless symbol, 15 points tall as the header has always drawn it (the design's symbol stands
// a little taller than its 13-point text); the design's button, so that Return presses it and its
// focus shows as the gold ring.
KivButton* symbolButton(const QString& symbol, const QString& toolTip, QWidget* parent) {
    auto* button = new KivButton(QString(), KivTextButtonStyle{}, parent);
    button->setFont(KivType::body(13));
    button->setSymbol(symbol);
    button->setToolTip(toolTip);
    return button;
}

}  // namespace

ControlPanelHeader::ControlPanelHeader(ControllerModel& model, ControlPanelState& state, QWidget* parent)
    : QWidget(parent),
      model_(model),
      spinner_(new BusySpinner(this)),
      archive_(symbolButton(QStringLiteral("archivebox"), QStringLiteral("Archive live messages and start numbering at #1"), this)),
      refresh_(symbolButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Refresh status"), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new KivLockupView(17, this));

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Control"), this);
    title->setFont(KivType::display(18, KivType::Weight::semibold));
    auto* subtitle = new QLabel(QStringLiteral("Your local glasses server"), this);
    subtitle->setFont(KivType::body(11));
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    row->addLayout(titles);
    row->addStretch(1);
    row->addWidget(spinner_);
    row->addWidget(archive_);
    row->addWidget(refresh_);

    // Archiving only asks; the dialog that follows does the work.
    connect(archive_, &KivButton::clicked, this, [&state] { state.confirmResetMessageCount.set(true); });
    connect(refresh_, &KivButton::clicked, this, [this] { model_.statusRefresh().refresh(false); });
    connect(&model_.core(), &ModelState::changed, this, &ControlPanelHeader::render);
    render();
}

void ControlPanelHeader::render() {
    const PanelHeaderLook look = panelHeaderLook(model_.core().busy());
    spinner_->setVisible(look.spinnerShown);
    // The panel opens with the focus on these buttons: a button disabled while it holds the focus
    // lets it go rather than pass it down into the column, which would scroll the column away
    // from where the user works.
    for (auto [button, enabled] : {std::pair{archive_, look.archiveEnabled}, std::pair{refresh_, look.refreshEnabled}}) {
        if (!enabled && button->hasFocus()) button->clearFocus();
        button->setEnabled(enabled);
    }
}
