/*
 * Builds the row in one of three forms, chosen once in the constructor from the model's naming key
 * and the window's discard key. A button does not change the form in place: it writes to that
 * shared state and then asks the context to redraw, so a row built afterwards takes the new form.
 * The typed name lives in the window's state and not just in the field, which lets a new row pick
 * it up again. showHint() and commitHeldName() both read it from there.
 */
#include "activity/speakers/held/held_action_row.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "activity/activity_window_host.h"
#include "activity/speakers/held/held_voice_rules.h"
#include "controller/voices/held_voice_state.h"
#include "controller/voices/voice_state.h"
#include "design/fields/kiv_field.h"
#include "design/layout/kiv_chip_flow_layout.h"
#include "design/look/kiv_type.h"

using namespace held_voice;

HeldActionRow::HeldActionRow(const HeldViewContext& context, const QString& key, const QList<HeldSampleRef>& members,
                             qint64 count, QWidget* parent)
    : QWidget(parent), context_(context), key_(key), members_(members), count_(count) {
    setObjectName(QStringLiteral("heldActionRow"));
    const HeldNamingWindowState& window = context_.host.windowState().heldNaming;
    switch (actionRowMode(key_, context_.held().namingHeldGroup.get(), window.confirmingHeldDiscard)) {
    case ActionRowMode::idle: buildIdle(); break;
    case ActionRowMode::confirming: buildConfirming(); break;
    case ActionRowMode::naming: buildNaming(); break;
    }
}

void HeldActionRow::buildIdle() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    HeldVoiceState& held = context_.held();
    // The handlers of this form capture copies and not the row, so they touch none of its members
    // even if redraw() replaces it.
    const HeldViewContext context = context_;
    const QString key = key_;
    KivButton* name = heldButton(nameButtonTitle(count_), KivQuietButtonStyle{}, this, [context, key] {
        // The key opens the form for this row, and the emptied name keeps text from an earlier
        // naming out of it. Both come before redraw(), since the constructor and buildNaming()
        // read them.
        context.held().namingHeldGroup.set(key);
        context.host.windowState().heldNaming.heldGroupName.clear();
        context.redraw();
    });
    name->setObjectName(QStringLiteral("heldNameButton"));
    name->setEnabled(namingEnabled(held.addVoiceBusy.get(), held.heldGroupsSpeakerModel.get(), held.heldNamingAvailable.get()));
    KivButton* discard =
        heldButton(QStringLiteral("Discard"), KivTextButtonStyle{KivTextButtonStyle::Tone::destructive}, this, [context, key] {
            // The first click only records which row is asking; discardHeld() is called from the
            // confirming form.
            context.host.windowState().heldNaming.confirmingHeldDiscard = key;
            context.redraw();
        });
    discard->setObjectName(QStringLiteral("heldDiscardButton"));
    // Discarding waits only for a running add; unlike naming, it does not look at the speaker
    // model or at whether naming is available.
    discard->setEnabled(!held.addVoiceBusy.get());
    row->addWidget(name);
    row->addWidget(discard);
}

void HeldActionRow::buildConfirming() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const HeldViewContext context = context_;
    const QList<HeldSampleRef> members = members_;
    row->addWidget(heldLine(discardPrompt(count_), KivType::body(11.5), heldMutedColor(), this));
    KivButton* discard = heldButton(QStringLiteral("Discard"), KivQuietButtonStyle{KivQuietButtonStyle::Tone::destructive},
                                    this, [context, members] {
                                        // The confirmation is withdrawn before the samples are
                                        // discarded, so the following redraw finds no open
                                        // question for this key.
                                        context.host.windowState().heldNaming.confirmingHeldDiscard.reset();
                                        context.held().discardHeld(members);
                                        context.redraw();
                                    });
    discard->setObjectName(QStringLiteral("heldConfirmDiscardButton"));
    discard->setEnabled(!context_.held().addVoiceBusy.get());
    KivButton* keep = heldButton(QStringLiteral("Keep"), KivTextButtonStyle{}, this, [context] {
        context.host.windowState().heldNaming.confirmingHeldDiscard.reset();
        context.redraw();
    });
    keep->setObjectName(QStringLiteral("heldKeepButton"));
    row->addWidget(discard);
    row->addWidget(keep);
}

void HeldActionRow::buildNaming() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Starts from the stored name, so what was typed survives a rebuild of the row.
    field_ = new QLineEdit(context_.host.windowState().heldNaming.heldGroupName);
    field_->setObjectName(QStringLiteral("heldNameField"));
    field_->setPlaceholderText(QStringLiteral("Who is this?"));
    field_->setAccessibleName(QStringLiteral("Who is this?"));
    KivField* frame = kivField(field_);
    frame->setParent(this);
    frame->setFixedWidth(190);
    row->addWidget(frame);
    preview_ = heldButton(QStringLiteral("Preview"), KivPrimaryButtonStyle{}, this, [this] { commitHeldName(); });
    preview_->setObjectName(QStringLiteral("heldPreviewButton"));
    row->addWidget(preview_);
    const HeldViewContext context = context_;
    KivButton* cancel = heldButton(QStringLiteral("Cancel"), KivTextButtonStyle{}, this, [context] {
        // An empty key closes the form, and the name goes with it so that the next form starts
        // blank.
        context.held().namingHeldGroup.set(std::nullopt);
        context.host.windowState().heldNaming.heldGroupName.clear();
        context.redraw();
    });
    cancel->setObjectName(QStringLiteral("heldCancelNameButton"));
    row->addWidget(cancel);
    if (context_.held().addVoiceBusy.get()) row->addWidget(heldSpinner(this), 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    // textEdited reports typing only, not setText(). Code that fills the field must therefore
    // store the name and call showHint() itself, as the suggestion buttons do.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        context_.host.windowState().heldNaming.heldGroupName = text;
        showHint();
    });
    connect(field_, &QLineEdit::returnPressed, this, [this] { commitHeldName(); });
    // Gives Preview its first state and shows the hint for a restored name. It needs preview_ and
    // the column layout, so it comes last.
    showHint();
}

void HeldActionRow::showHint() {
    const QString typed = context_.host.windowState().heldNaming.heldGroupName;
    HeldVoiceState& held = context_.held();
    preview_->setEnabled(
        previewEnabled(held.addVoiceBusy.get(), held.heldGroupsSpeakerModel.get(), held.heldNamingAvailable.get(), typed));
    // The hint is built anew for each text. A suggestion button inside it can be what called this
    // method, so it must not be deleted while its click is still being handled; deleteLater()
    // waits for the event loop, and hide() takes the old hint off the screen until then.
    if (hint_) {
        layout()->removeWidget(hint_);
        hint_->hide();
        hint_->deleteLater();
        hint_ = nullptr;
    }
    const std::optional<NameHint> hint = nameHint(typed, context_.voices().voiceDirectory.get());
    // Without a hint hint_ stays null, which the next call relies on.
    if (!hint) return;
    hint_ = new QWidget(this);
    hint_->setObjectName(QStringLiteral("heldNameHint"));
    auto* lines = new QVBoxLayout(hint_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    for (const QString& line : hint->lines) lines->addWidget(heldText(line, KivType::body(10.5), heldMutedColor(), hint_));
    if (!hint->suggestions.isEmpty()) {
        auto* offers = new QHBoxLayout;
        offers->setSpacing(6);
        offers->addWidget(heldLine(QStringLiteral("Did you mean"), KivType::body(10.5), heldMutedColor(), hint_));
        for (const QString& name : hint->suggestions) {
            KivButton* offer = heldButton(name, KivQuietButtonStyle{}, hint_, [this, name] {
                context_.host.windowState().heldNaming.heldGroupName = name;
                field_->setText(name);
                showHint();
            });
            offer->setObjectName(QStringLiteral("heldNameSuggestion"));
            offers->addWidget(offer);
        }
        offers->addStretch(1);
        lines->addLayout(offers);
    }
    // The cast holds because showHint() is used only with the naming form, whose layout is the
    // QVBoxLayout made in buildNaming().
    static_cast<QVBoxLayout*>(layout())->addWidget(hint_);
}

void HeldActionRow::commitHeldName() {
    const HeldViewContext context = context_;
    const QString typed = context.host.windowState().heldNaming.heldGroupName;
    // The callback holds the context but not the row, which may be gone by the time the preview
    // ends.
    context.held().nameHeld(members_, typed, [context] {
        // The window (and so its state) may have closed while the preview ran.
        if (!context.card) return;
        // A naming key that is still set means a form is open, so its text is kept; the name is
        // dropped only once no form is.
        if (!context.held().namingHeldGroup.get()) context.host.windowState().heldNaming.heldGroupName.clear();
        context.redraw();
    });
}
