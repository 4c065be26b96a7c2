// The update banner's layout, and its refresh from the model's update state.
#include "panel/updates/update_banner.h"

#include <QLabel>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "design/buttons/kiv_button.h"
#include "panel/widgets/banner_card.h"
#include "controller/core/model_follower.h"
#include "panel/widgets/panel_widgets.h"
#include "panel/updates/update_banner_content.h"

// Lays out the symbol, the texts and the install button once, then leaves their state to
// refresh(), which maps the update answer and the busy flag to content. No content hides the whole
// banner. A click on the button only runs the callback it was given; the banner starts no
// installation itself.
UpdateBanner::UpdateBanner(ControllerModel& model, std::function<void()> requestInstallConfirmation, QWidget* parent)
    : QWidget(parent),
      model_(model),
      headline_(bannerLabel(bannerHeadlineFont())),
      notes_(bannerLabel(panel_type::caption2(), true, true)),
      install_(panelButton(UpdateBannerContent::installTitle, StatusControlSize::small)) {
    auto* card = new BannerCard({QMargins(11, 11, 11, 11), KivPalette::amber, 0.45, 10, false});
    card->addItem(bannerSymbol(QStringLiteral("arrow.down.circle.fill"), KivPalette::amber, bannerSymbolSide));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(headline_);
    texts->addWidget(notes_);
    card->row()->addLayout(texts, 1);
    card->addItem(install_);
    // The callback is moved into the connection, which keeps it for later clicks. It must hold a
    // function: calling an empty std::function throws.
    connect(install_, &KivButton::clicked, this, [confirm = std::move(requestInstallConfirmation)] { confirm(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);

    // The core is followed too, because its busy state decides whether the button is enabled.
    new ModelFollower(this, {&model_.appUpdates(), &model_.core()}, [this] { refresh(); });
    refresh();
}

void UpdateBanner::refresh() {
    const std::optional<UpdateBannerContent> content =
        updateBannerContent(model_.appUpdates().appUpdate.get(), model_.core().busy());
    showBannerWhen(this, content.has_value());
    if (!content) return;
    headline_->setText(content->headline);
    notes_->setText(content->notes.value_or(QString()));
    // Hidden rather than just emptied, since a visible empty label would still take a line and the
    // spacing above it.
    notes_->setVisible(content->notes.has_value());
    install_->setEnabled(content->installEnabled);
}
