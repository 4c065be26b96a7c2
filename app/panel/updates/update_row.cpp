// The update row's two forms and their refresh from the model.
#include "panel/updates/update_row.h"

#include <QLabel>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_type.h"
#include "panel/widgets/banner_card.h"
#include "controller/core/model_follower.h"
#include "panel/widgets/panel_widgets.h"
#include "panel/updates/notice_banner_content.h"
#include "panel/updates/update_banner.h"
#include "panel/updates/update_row_content.h"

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
    card->addItem(checking_);
    card->addItem(check_);
    versionRow_ = card;
    // The model refuses a second check while one runs; the row shows "Checking…" meanwhile.
    connect(check_, &KivButton::clicked, this, [this] { model_.appUpdates().checkForAppUpdateManually(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(banner_);
    layout->addWidget(versionRow_);
    layout->addWidget(buildAnswerCard());

    new ModelFollower(this, {&model_.appUpdates(), &model_.core()}, [this] {
        refresh();
        refreshAnswer();
    });
    refresh();
    refreshAnswer();
}

// The answer stands in the panel's own banner style inside the column, so it never leaves the
// panel or the screen, and there is only ever one.
QWidget* UpdateRow::buildAnswerCard() {
    auto* card = new BannerCard({QMargins(11, 9, 11, 9), KivPalette::line, 1, 8, false});
    answerFailed_ = bannerSymbol(QStringLiteral("exclamationmark.triangle"), KivPalette::danger, bannerSymbolSide);
    answerFine_ = bannerSymbol(QStringLiteral("checkmark.circle"), KivPalette::green, bannerSymbolSide);
    card->addItem(answerFailed_);
    card->addItem(answerFine_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    answerTitle_ = bannerLabel(bannerHeadlineFont());
    answerText_ = bannerLabel(panel_type::caption2(), true, true);
    answerText_->setObjectName(QStringLiteral("updateRowAnswer"));
    texts->addWidget(answerTitle_);
    texts->addWidget(answerText_);
    card->row()->addLayout(texts, 1);
    auto* dismiss = new KivButton(QString(), KivTextButtonStyle{});
    dismiss->setSymbol(QStringLiteral("xmark"));
    dismiss->setToolTip(NoticeBannerContent::dismissTooltip);
    dismiss->setAccessibleName(NoticeBannerContent::dismissTooltip);
    connect(dismiss, &KivButton::clicked, this, [this] { model_.appUpdates().dismissUpdateRowAnswer(); });
    card->addItem(dismiss);
    answerCard_ = card;
    return card;
}

void UpdateRow::refreshAnswer() {
    const std::optional<UpdateRowAnswer>& answer = model_.appUpdates().updateRowAnswer.get();
    showBannerWhen(answerCard_, answer.has_value());
    if (!answer) return;
    answerFailed_->setVisible(answer->failed);
    answerFine_->setVisible(!answer->failed);
    answerTitle_->setVisible(!answer->title.isEmpty());
    answerTitle_->setText(answer->title);
    answerText_->setText(answer->text);
}

void UpdateRow::refresh() {
    const bool showsBanner = updateRowShowsBanner(model_.appUpdates().appUpdate.get());
    versionRow_->setVisible(!showsBanner);
    if (showsBanner) return;
    const VersionRowContent content = versionRowContent(model_.currentVersion(),
                                                        model_.appUpdates().updateCheckInFlight.get(),
                                                        model_.core().busy());
    version_->setText(content.versionText);
    // The focus waits on "Checking…" while the check runs and goes back to the button once it is
    // there again; hidden with the focus, the button would hand it to the panel's first stop.
    QWidget* shown = content.checking ? static_cast<QWidget*>(checking_) : check_;
    QWidget* gone = content.checking ? static_cast<QWidget*>(check_) : checking_;
    shown->setVisible(true);
    if (gone->hasFocus()) shown->setFocus(Qt::OtherFocusReason);
    gone->setVisible(false);
    check_->setEnabled(content.checkEnabled);
}
