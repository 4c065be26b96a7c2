// The message detail pane.
#include "activity/messages/list/message_detail_pane.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/messages/list/attachment_strip.h"
#include "activity/messages/list/attachment_strip_rules.h"
#include "activity/messages/list/message_block.h"
#include "activity/messages/list/messages_list_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace {

// Builds the page for a single turn once, in its constructor, from a copy of the turn it keeps.
// The column holds a header with the copy actions, then the question and the answer, each followed
// by its strip of attachments. After that only one thing changes: a follower on the media model
// calls render(), which enables or disables the image copy button. A different turn or search text
// therefore needs a new pane.
constexpr int kMessageDetailMaxWidth = 820;

QColor messageDetailSectionTint() {
    return activitySectionColor(ActivitySection::messages);
}

}  // namespace

MessageDetailPane::MessageDetailPane(ControllerModel& model, GlassesTurn turn, const QString& highlight,
                                     QWidget* parent)
    : QWidget(parent), model_(model), turn_(std::move(turn)) {
    setObjectName(QStringLiteral("messageDetail"));
    // The column is at most 820 points wide and stands centred in a wider window.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    body->setMaximumWidth(kMessageDetailMaxWidth);
    outer->addStretch(1);
    // The factors 1, 1000 and 1 give the body nearly all the width until it reaches its maximum;
    // the stretches then share the rest. A window of 1020 leaves 100 on each side of the 820.
    outer->addWidget(body, 1000);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new ActivitySectionGlyphView(ActivitySection::messages, true, body), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto* title = new SessionsText(messageTitle(turn_.no), KivType::body(19, KivType::Weight::semibold),
                                   sessionsPrimaryColor(), body);
    title->setObjectName(QStringLiteral("messageDetailTitle"));
    titles->addWidget(title);
    auto* meta = new SessionsText(turn_.detailMetaLine(model_.clock().now()), KivType::mono(10.5),
                                  sessionsSecondaryColor(), body);
    meta->setObjectName(QStringLiteral("messageDetailMeta"));
    titles->addWidget(meta);
    header->addLayout(titles, 1);
    copyTurn_ = new KivButton(QStringLiteral("Copy turn"), KivQuietButtonStyle{}, body);
    copyTurn_->setObjectName(QStringLiteral("messageDetailCopyTurn"));
    // Copies from the pane's own turn_, so the action still works on this turn after the model's
    // list has been reloaded.
    connect(copyTurn_, &KivButton::clicked, this, [this] { model_.recentTurns().copyTurn(turn_); });
    header->addWidget(copyTurn_, 0, Qt::AlignTop);
    // Without attachments the button is never made and copyWithImages_ stays null, which render()
    // has to check.
    if (!turn_.attachments.isEmpty()) {
        copyWithImages_ = new KivButton(QStringLiteral("Copy + images"), KivQuietButtonStyle{}, body);
        copyWithImages_->setObjectName(QStringLiteral("messageDetailCopyWithImages"));
        connect(copyWithImages_, &KivButton::clicked, this, [this] { model_.media().copyTurnWithImages(turn_); });
        header->addWidget(copyWithImages_, 0, Qt::AlignTop);
    }
    column->addLayout(header);

    const TurnAttachmentGroups groups = turnAttachmentGroups(turn_.attachments);
    column->addWidget(new MessageBlock(QStringLiteral("You"), turn_.query, messageDetailSectionTint(),
                                       highlight, body));
    userStrip_ = new AttachmentStrip(model_, groups.user, QStringLiteral("Your attachments"), body);
    column->addWidget(userStrip_);
    // This tint is resolved once for the light appearance, so the border's green stays the same in
    // the dark one.
    column->addWidget(new MessageBlock(QStringLiteral("Kiv"), turn_.text, KivPalette::green.resolved(KivAppearance::light), highlight, body));
    answerStrip_ = new AttachmentStrip(model_, groups.answer, QStringLiteral("From Kiv"), body);
    column->addWidget(answerStrip_);
    // An empty strip takes no room, not even the column's spacing.
    if (groups.user.isEmpty()) column->removeWidget(userStrip_);
    // Only the layout lets go of the strip; it stays a child of the body, so answerStrip() is
    // still valid for a turn without attachments.
    if (groups.answer.isEmpty()) column->removeWidget(answerStrip_);
    column->addStretch(1);

    // The render() after this sets the button for an export that is already running when the pane
    // opens.
    new ModelFollower(this, {&model_.media()}, [this] { render(); });
    render();
}

void MessageDetailPane::render() {
    // The set is looked up by turn ID, so exporting another turn leaves this button enabled.
    if (copyWithImages_) copyWithImages_->setEnabled(!model_.media().mediaExportingTurnIDs->contains(turn_.id));
}
