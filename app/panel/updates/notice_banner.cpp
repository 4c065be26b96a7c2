// The notice banner's layout, and its refresh from the model's visible notice.
#include "panel/updates/notice_banner.h"

#include <QLabel>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "design/buttons/kiv_button.h"
#include "panel/widgets/banner_card.h"
#include "controller/core/model_follower.h"
#include "panel/updates/notice_banner_content.h"
#include "panel/widgets/panel_widgets.h"

// Builds the card once with empty labels; after that refresh() alone changes what it shows. A
// ModelFollower on the update model runs refresh(), which asks noticeBannerContent() for the texts
// and hides the whole widget when it returns nothing. The dismiss button works in the other
// direction: it hands the stored identifier to the model and changes nothing in the banner itself.
NoticeBanner::NoticeBanner(ControllerModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      title_(bannerLabel(bannerHeadlineFont())),
      body_(bannerLabel(panel_type::caption2(), true, true)),
      dismiss_(new KivButton(QString(), KivTextButtonStyle{})) {
    auto* card = new BannerCard({QMargins(11, 11, 11, 11), KivPalette::gold, 0.45, 10, false});
    card->addItem(bannerSymbol(QStringLiteral("sparkles"), KivPalette::gold, bannerSymbolSide));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(title_);
    texts->addWidget(body_);
    card->row()->addLayout(texts, 1);
    dismiss_->setSymbol(QStringLiteral("xmark"));
    dismiss_->setToolTip(NoticeBannerContent::dismissTooltip);
    dismiss_->setAccessibleName(NoticeBannerContent::dismissTooltip);
    card->addItem(dismiss_);
    // The identifier is read through `this` at the click, not captured here, so one connection
    // serves whichever notice refresh() stored last.
    connect(dismiss_, &KivButton::clicked, this, [this] { model_.appUpdates().dismissNotice(noticeId_); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);

    new ModelFollower(this, {&model_.appUpdates()}, [this] { refresh(); });
    refresh();
}

void NoticeBanner::refresh() {
    const std::optional<NoticeBannerContent> content = noticeBannerContent(model_.appUpdates().visibleNotice());
    showBannerWhen(this, content.has_value());
    // The old texts and identifier stay behind, but the banner is hidden by now, so its button
    // cannot be clicked with them.
    if (!content) return;
    noticeId_ = content->noticeId;
    title_->setText(content->title);
    body_->setText(content->body);
}
