// The update row's two forms and their refresh from the model.
#include "panel/update_row.h"

#include <QLabel>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "design/kiv_button.h"
#include "design/kiv_type.h"
#include "panel/banner_card.h"
#include "controller/model_follower.h"
#include "panel/panel_widgets.h"
#include "panel/update_banner.h"
#include "panel/update_row_content.h"

// Shows either the update banner or a line with the current version and a check button, as the
// model decides. The constructor builds both forms once and stacks them in one layout; refresh
// then only switches visibility, text and enabling. A click goes to the model alone, and its
// effect comes back through the ModelFollower, which calls refresh.
UpdateRow::UpdateRow(ControllerModel& model, std::function<void()> requestInstallConfirmation, QWidget* parent)
    : QWidget(parent),
      model_(model),
      banner_(new UpdateBanner(model, std::move(requestInstallConfirmation))),
      version_(bannerLabel(KivType::mono(10, KivType::Weight::bold))),
      checking_(bannerLabel(KivType::mono(10), true)),
      check_(panelButton(VersionRowContent::checkTitle, StatusControlSize::small)) {
    auto* card = new BannerCard({QMargins(11, 8, 11, 8), KivPalette::line, 1, 8, true});
    card->addItem(bannerSymbol(QStringLiteral("checkmark.circle"), KivPalette::green, 11));
    card->addItem(version_);
    card->row()->addStretch(1);
    check_->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"));
    checking_->setText(VersionRowContent::checkingText);
    // As tall as the button it stands in for, so the row keeps its height while checking.
    checking_->setMinimumHeight(check_->sizeHint().height());
    checking_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label and the button both follow the stretch, and refresh shows one of them at a time,
    // so they share the row's right end.
    card->addItem(checking_);
    card->addItem(check_);
    versionRow_ = card;
    // The model refuses a second check while one runs; the row shows "Checking…" meanwhile.
    connect(check_, &KivButton::clicked, this, [this] { model_.appUpdates().checkForAppUpdateManually(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner_);
    layout->addWidget(versionRow_);

    new ModelFollower(this, {&model_.appUpdates(), &model_.core()}, [this] { refresh(); });
    // Sets the first state at once; until a refresh, the version label has no text and neither
    // form has been chosen.
    refresh();
}

void UpdateRow::refresh() {
    const bool showsBanner = updateRowShowsBanner(model_.appUpdates().appUpdate.get());
    versionRow_->setVisible(!showsBanner);
    // The version line goes stale while the banner shows, which is harmless because the refresh
    // that brings it back sets all of its parts again.
    if (showsBanner) return;
    const VersionRowContent content = versionRowContent(model_.currentVersion(),
                                                        model_.appUpdates().updateCheckInFlight.get(),
                                                        model_.core().busy());
    version_->setText(content.versionText);
    checking_->setVisible(content.checking);
    check_->setVisible(!content.checking);
    check_->setEnabled(content.checkEnabled);
}
