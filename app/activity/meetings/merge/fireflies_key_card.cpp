// The Fireflies key card.
#include "activity/meetings/merge/fireflies_key_card.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "activity/meetings/merge/fireflies_key_rules.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/cards/kiv_confirm.h"
#include "design/fields/kiv_field.h"
#include "design/look/kiv_type.h"

// Builds the key card's widgets once and redraws them from the model. The buttons call the model's
// import actions, and whatever those change comes back through ModelFollower into render(). There
// firefliesKeyLook() turns the recorders, key state, busy flag and note into what each line shows.
// The typed draft lives in the field alone, so typing triggers render() as well. Saving empties
// the field before the model gets the text, and removal goes through a confirmation first.
FirefliesKeyCard::FirefliesKeyCard(ControllerModel& model, QWidget* dialogHost, QWidget* parent)
    : MergeCard(9, parent), model_(model), dialogHost_(dialogHost) {
    setObjectName(QStringLiteral("firefliesKeyCard"));
    QVBoxLayout* column = this->column();
    column->addWidget(mergeCaption(QStringLiteral("FIREFLIES"), 9.5, 1.2, this));
    recorderLine_ = mergeText(QStringLiteral("Fireflies is on this computer. Its API key is in Fireflies under Integrations."),
                              KivType::body(11), sessionsSecondaryColor(), this);
    column->addWidget(recorderLine_);
    summary_ = mergeText(QString(), KivType::body(12), sessionsPrimaryColor(), this);
    // The same summary in the danger colour. Each label gets its colour when it is made, so there
    // are two labels and render() shows exactly one of them.
    dangerSummary_ = mergeText(QString(), KivType::body(12), mergeTint(KivPalette::danger), this);
    column->addWidget(summary_);
    column->addWidget(dangerSummary_);
    environmentLine_ =
        mergeText(QStringLiteral("This key comes from FIREFLIES_API_KEY in the environment and wins over a stored one."),
                  KivType::body(10.5), sessionsSecondaryColor(), this);
    column->addWidget(environmentLine_);

    auto* entry = new QHBoxLayout;
    entry->setSpacing(8);
    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("firefliesKeyField"));
    field_->setEchoMode(QLineEdit::Password);
    field_->setPlaceholderText(QStringLiteral("Paste your Fireflies API key"));
    entry->addWidget(kivField(field_), 1);
    save_ = new KivButton(QStringLiteral("Save"), KivQuietButtonStyle{}, this);
    entry->addWidget(save_);
    column->addLayout(entry);
    column->addWidget(mergeText(QStringLiteral("The key is stored on this computer and never shown again."),
                                KivType::body(10.5), sessionsTertiaryColor(), this));

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    check_ = new KivButton(QStringLiteral("Check"), KivQuietButtonStyle{}, this);
    remove_ = new KivButton(QStringLiteral("Remove key"),
                            KivTextButtonStyle{KivTextButtonStyle::Tone::destructive}, this);
    spinner_ = mergeSpinner(this);
    actions->addWidget(check_);
    actions->addWidget(remove_);
    actions->addWidget(spinner_, 0, Qt::AlignVCenter);
    actions->addStretch(1);
    column->addLayout(actions);
    note_ = mergeText(QString(), KivType::body(11), sessionsSecondaryColor(), this);
    column->addWidget(note_);

    // The Save button depends on the draft, which the model does not hold, so a model change alone
    // would leave it stale while the user types.
    connect(field_, &QLineEdit::textChanged, this, [this] { render(); });
    connect(save_, &KivButton::clicked, this, [this] { save(); });
    connect(check_, &KivButton::clicked, this, [this] { model_.meetingImport().checkFirefliesKey(); });
    connect(remove_, &KivButton::clicked, this, [this] { askRemove(); });
    new ModelFollower(this, {&model.meetingImport()}, [this] { render(); });
    render();
}

// Can run at any time and as often as needed. It reads the field but never writes to it, so the
// textChanged connection cannot make it call itself.
void FirefliesKeyCard::render() {
    const MeetingImportActions& imports = model_.meetingImport();
    const FirefliesKeyLook look = firefliesKeyLook(imports.meetingRecorders.get(), imports.firefliesKey.get(),
                                                   imports.firefliesKeyBusy.get(), imports.firefliesKeyNote.get());
    recorderLine_->setVisible(look.recorderLine);
    summary_->setText(look.summary);
    dangerSummary_->setText(look.summary);
    summary_->setVisible(!look.summaryIsDanger);
    dangerSummary_->setVisible(look.summaryIsDanger);
    environmentLine_->setVisible(look.environmentLine);
    // With no key action running, "  abcdefgh " trims to 8 characters and turns Save on, while
    // "abcdefg" gives 7 and leaves it off.
    save_->setEnabled(firefliesKeySaveEnabled(field_->text(), imports.firefliesKeyBusy.get()));
    // Both actions need a configured key and go off while a key action runs, so a second one
    // cannot be started from here.
    check_->setEnabled(look.keyActionsEnabled);
    remove_->setEnabled(look.keyActionsEnabled);
    spinner_->setVisible(look.spinner);
    // The presence of the note decides whether it shows, not its length. The text is emptied when
    // there is none.
    note_->setText(look.note.value_or(QString()));
    note_->setVisible(look.note.has_value());
}

void FirefliesKeyCard::save() {
    // The typed text goes out untrimmed (the model trims it); the field forgets it first, undo
    // history included, whatever the save then answers.
    const QString typed = field_->text();
    // setText() drops the undo history, which clear() would keep. It also emits textChanged, so
    // render() turns Save off before the model is called.
    field_->setText(QString());
    model_.meetingImport().saveFirefliesKey(typed);
}

void FirefliesKeyCard::askRemove() {
    // The dialog's action holds the model's import actions and not the card, so it needs the model
    // to be alive but not this card.
    MeetingImportActions* imports = &model_.meetingImport();
    kivConfirm(dialogHost_, QStringLiteral("Remove the Fireflies key?"),
               QStringLiteral("Kiv stops bringing in Fireflies meetings. Meetings already brought in stay where they are."),
               {KivConfirmAction::destructive(QStringLiteral("Remove"), [imports] { imports->deleteFirefliesKey(); }),
                KivConfirmAction::cancel()})
        ->setPresented(true);
}
