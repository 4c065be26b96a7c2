// The domains card's rows, its appearance load and its save.
#include "panel/settings/domains_card.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "design/fields/kiv_field.h"
#include "design/look/kiv_type.h"
#include "panel/widgets/busy_spinner.h"
#include "panel/widgets/column_widgets.h"
#include "panel/settings/domains_draft.h"
#include "controller/core/model_follower.h"
#include "panel/widgets/panel_widgets.h"

namespace {

// Shows the domain names as editable rows built from draft_, and sends the whole list when the
// user saves. A refresh rebuilds each widget from draft_, saving_ and error_, so these must be set
// before it runs and nothing may live only in a widget. Adding, moving and removing go through
// setDraft and redraw; typing writes to draft_ without a redraw. Loading and saving end in
// callbacks, which either copy the model's names back into the draft or leave it as it is.
const QString emptyHint = QStringLiteral("No domains yet. Kiv uses the folders under operations/ that hold a tasks.md.");
const QString folderNote = QStringLiteral(
    "A folder under operations/ with a tasks.md always shows here, whether or not it is listed. Removing a name only "
    "unlists it; the folder and its tasks stay.");

KivButton* iconButton(const QString& symbol) {
    auto* button = new KivButton(QString(), KivIconButtonStyle{18});
    button->setSymbol(symbol);
    return button;
}

}  // namespace

DomainsCard::DomainsCard(ControllerModel& model, QWidget* parent) : KivCard(spacing, parent), model_(model) {
    // A change in the model redraws the card but leaves draft_ alone, so names being edited
    // survive it.
    new ModelFollower(this, {&model.domains()}, [this] { refresh(); });
    refresh();
}

void DomainsCard::showEvent(QShowEvent* event) {
    KivCard::showEvent(event);
    // The load may finish after the card is deleted. The QPointer is then null and the callback
    // does nothing, where a captured "this" would dangle.
    QPointer<DomainsCard> card(this);
    model_.domains().loadDomains(false, [card] {
        if (card) card->syncDomainsDraft(false);
    });
}

void DomainsCard::syncDomainsDraft(bool force) {
    // A draft holding a single blank row, as Add makes it, is not empty and so is kept too.
    if (!force && !draft_.isEmpty()) return;
    QStringList names;
    for (const DomainOption& option : model_.domains().domainOptions.get()) names.append(option.name);
    // Cleared before setDraft, because setDraft redraws and would otherwise show the old error
    // once more.
    error_.clear();
    setDraft(names);
}

void DomainsCard::saveDomainsDraft() {
    // Checked here as well as on the button, since this method is public: a call during a running
    // save, or with only blank names, does nothing.
    if (!domains_draft::canSave(draft_, saving_)) return;
    saving_ = true;
    error_.clear();
    // Redrawn before the request goes out, so that the spinner shows and Save and Reset are
    // disabled while it runs.
    refresh();
    QPointer<DomainsCard> card(this);
    model_.tasks().saveDomains(domains_draft::namesToSave(draft_), [card](std::optional<QString> failure) {
        if (!card) return;
        // A failure leaves the draft as typed, so the user can try again; a success replaces it
        // with the names the model holds at that moment.
        if (failure)
            card->error_ = *failure;
        else
            card->syncDomainsDraft(true);
        card->saving_ = false;
        // Needed after a success too: syncDomainsDraft has redrawn the card while saving_ was
        // still true, so the spinner would stay.
        card->refresh();
    });
}

void DomainsCard::setDraft(QStringList draft) {
    draft_ = std::move(draft);
    refresh();
}

void DomainsCard::refresh() {
    QList<ColumnWidget> widgets{{header()}};
    // The hint depends on the model's list, not on the draft, so it stays visible while the user
    // adds the first rows and has not saved them.
    if (model_.domains().domainOptions->isEmpty())
        widgets.append({new PanelLabel(emptyHint, panel_type::caption2(), PanelTone::secondary)});
    for (qsizetype position = 0; position < draft_.size(); ++position) widgets.append({draftRow(position)});
    widgets.append({buttonRow()});
    if (!error_.isEmpty()) widgets.append({new PanelLabel(error_, panel_type::caption2(), PanelTone::red)});
    widgets.append({new PanelLabel(folderNote, panel_type::caption2(), PanelTone::secondary)});
    replaceColumnWidgets(column(), widgets);
}

QWidget* DomainsCard::header() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PanelLabel(QStringLiteral("Domains"), KivType::body(13, KivType::Weight::semibold),
                                     PanelTone::primary));
    layout->addStretch(1);
    if (saving_) layout->addWidget(new BusySpinner);
    return row;
}

QWidget* DomainsCard::draftRow(qsizetype position) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* field = new QLineEdit(draft_.at(position));
    field->setPlaceholderText(QStringLiteral("domain"));
    layout->addWidget(kivField(field), 1);
    KivButton* up = iconButton(QStringLiteral("chevron.up"));
    up->setEnabled(position > 0);
    // The button keeps the row's position, not its name. This holds because each change of order
    // or length goes through setDraft, which builds new rows with new positions.
    connect(up, &QAbstractButton::clicked, this, [this, position] { setDraft(domains_draft::movedUp(draft_, position)); });
    layout->addWidget(up);
    KivButton* remove = iconButton(QStringLiteral("minus.circle"));
    connect(remove, &QAbstractButton::clicked, this,
            [this, position] { setDraft(domains_draft::removed(draft_, position)); });
    layout->addWidget(remove);
    // Every row has the same two symbols: a screen reader hears which domain each acts on.
    const auto nameButtons = [up, remove](const QString& domain) {
        const QString whose = domain.trimmed().isEmpty() ? QStringLiteral("new domain") : domain.trimmed();
        up->setAccessibleName(QStringLiteral("Move up: ") + whose);
        remove->setAccessibleName(QStringLiteral("Remove: ") + whose);
    };
    // Called once by hand, because textEdited fires only for a user's typing and not for the text
    // the field starts with.
    nameButtons(field->text());
    // A user's edit changes the draft only; redrawing would take the field away mid-word.
    connect(field, &QLineEdit::textEdited, this, [this, position, nameButtons](const QString& text) {
        draft_ = domains_draft::replaced(draft_, position, text);
        nameButtons(text);
        updateSaveEnabled();
    });
    return row;
}

QWidget* DomainsCard::buttonRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    KivButton* add = panelButton(QStringLiteral("Add"), StatusControlSize::small);
    // The new row is an empty entry: ["work"] becomes ["work", ""]. If it stays blank, the save
    // drops it.
    connect(add, &QAbstractButton::clicked, this, [this] { setDraft(draft_ + QStringList{QString()}); });
    // Each redraw makes a new Save button, and save_ must point to the latest one for
    // updateSaveEnabled to reach it while the user types.
    save_ = panelButton(QStringLiteral("Save"), StatusControlSize::small);
    connect(save_, &QAbstractButton::clicked, this, &DomainsCard::saveDomainsDraft);
    KivButton* reset = panelButton(QStringLiteral("Reset"), StatusControlSize::small);
    reset->setEnabled(!saving_);
    connect(reset, &QAbstractButton::clicked, this, [this] { syncDomainsDraft(true); });
    layout->addWidget(add);
    layout->addWidget(save_);
    layout->addWidget(reset);
    layout->addStretch(1);
    updateSaveEnabled();
    return row;
}

void DomainsCard::updateSaveEnabled() {
    // save_ is null until the first button row is built, and again if its button has been deleted.
    if (save_) save_->setEnabled(domains_draft::canSave(draft_, saving_));
}
