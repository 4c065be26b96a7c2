// The meeting library's toolbar.
#include "activity/meetings/library/meeting_library_toolbar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "activity/meetings/library/meeting_library_body.h"
#include "activity/meetings/library/meeting_library_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "activity/search_recency_picker.h"
#include "controller/controller_model.h"
#include "design/buttons/kiv_button.h"
#include "design/layout/kiv_chip_flow_layout.h"
#include "design/fields/kiv_combo_box.h"
#include "design/fields/kiv_field.h"
#include "design/fields/kiv_search_field.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

// Builds every control once, wires it to the model and ends with sync(), so the fields hold the
// model's values from the start. Nothing here listens to the model: after a change there, the
// owner has to call sync() for the toolbar to show it.
MeetingLibraryToolbar::MeetingLibraryToolbar(ControllerModel& model, MeetingLibraryParts parts, QWidget* parent)
    : QWidget(parent), model_(model), parts_(std::move(parts)) {
    const KivSearchBar bar =
        kivSearchBar(this, QStringLiteral("Search topics, ideas…"), QStringLiteral("Search meetings"));
    QVBoxLayout* column = bar.column;
    QHBoxLayout* controls = bar.line;
    field_ = bar.search.query;
    clear_ = bar.search.clear;

    domain_ = new KivComboBox(this);
    domain_->setAccessibleName(QStringLiteral("Domain"));
    domain_->setToolTip(QStringLiteral("Domain"));
    domain_->setMaximumWidth(180);
    controls->addWidget(domain_);
    recency_ = searchRecencyPicker(this);
    controls->addWidget(recency_);
    controls->addStretch(1);
    detail_ = new SessionsText(QString(), KivType::body(11), sessionsSecondaryColor(), this);
    controls->addWidget(detail_);

    // The sentence is fixed; sync() only shows or hides it.
    note_ = new SessionsText(QStringLiteral("Keyword only — meaning search needs the Kiv meeting index"),
                             KivType::body(11), sessionsSecondaryColor(), this);
    column->addWidget(note_);

    auto* buttons = new QWidget(this);
    auto* flow = new ChipFlowLayout(buttons, 8);
    import_ = new KivButton(QStringLiteral("Import meetings"), KivQuietButtonStyle{}, buttons);
    import_->setFont(KivType::body(11));
    suggestions_ = new KivButton(QString(), KivQuietButtonStyle{}, buttons);
    suggestions_->setFont(KivType::body(11));
    flow->addWidget(import_);
    flow->addWidget(suggestions_);
    column->addWidget(buttons);

    // textChanged also fires when sync() sets the text itself. The syncing_ flag stops that echo,
    // so only an edit made through the field is written to the model.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The section's change handler schedules the search the new text calls for.
        if (!syncing_) model_.librarySearch().libraryQuery.set(text);
    });
    // Clearing schedules the search here as well as emptying the query. The field itself is
    // emptied by the next sync(), which finds its text different from the model's.
    connect(clear_, &QToolButton::clicked, this, [this] {
        model_.librarySearch().libraryQuery.set(QString());
        model_.librarySearch().scheduleLibrarySearch();
    });
    // activated fires only for a choice the user makes, not for setCurrentIndex or a refill. That
    // is why syncDomains() can move the selection without writing the filter back, and why the
    // pickers need no syncing_ guard.
    connect(domain_, &QComboBox::activated, this, [this](int index) {
        model_.meetingLibrary().libraryDomainFilter.set(domain_->itemData(index).toString());
    });
    connect(recency_, &QComboBox::activated, this, [this](int index) {
        model_.sessionSearch().searchRecency.set(static_cast<SearchRecency>(recency_->itemData(index).toInt()));
    });
    // Both openers may be unset, and calling an empty std::function throws, so a click without one
    // does nothing.
    connect(import_, &KivButton::clicked, this, [this] {
        if (parts_.openImport) parts_.openImport();
    });
    connect(suggestions_, &KivButton::clicked, this, [this] {
        if (parts_.openSuggestions) parts_.openSuggestions();
    });
    sync();
}

void MeetingLibraryToolbar::sync() {
    LibrarySearchState& search = model_.librarySearch();
    syncing_ = true;
    // The comparison matters while the user types: setText with the same text would still move the
    // cursor to the end and drop the undo history.
    if (field_->text() != search.libraryQuery.get()) field_->setText(search.libraryQuery.get());
    syncing_ = false;
    clear_->setVisible(!search.libraryQuery.get().isEmpty());
    const bool queryActive = search.isLibraryQueryActive();
    syncDomains(queryActive);
    // findData gives -1 for an order the picker does not list, which leaves it with no current
    // item.
    const int recency = recency_->findData(static_cast<int>(model_.sessionSearch().searchRecency.get()));
    if (recency != recency_->currentIndex()) recency_->setCurrentIndex(recency);
    detail_->setText(meetingLibraryListDetail(meetingLibraryFacts(model_)));
    note_->setVisible(meetingKeywordOnlyNoteShown(queryActive, search.librarySemanticAvailable.get()));
    // Without a source for the count the label is built from 0, so it carries no number.
    suggestions_->setText(meetingSuggestionsLabel(parts_.suggestedMerges ? parts_.suggestedMerges() : 0));
}

// Refills the picker from the search's domains or the month's, then selects the model's filter.
// The refill happens even while the picker is hidden.
void MeetingLibraryToolbar::syncDomains(bool queryActive) {
    const DomainOptionsState& domains = model_.domains();
    const QStringList options =
        queryActive ? domains.librarySearchDomainOptions() : domains.libraryDomainOptions();
    domain_->setVisible(meetingDomainPickerShown(options, queryActive));
    // "all" goes first and is skipped in the loop, so options of "all" and "sales_ops" give
    // exactly those two names, not a second "all".
    QStringList names{QStringLiteral("all")};
    for (const QString& option : options)
        if (option != QLatin1String("all")) names << option;
    QStringList shown;
    for (int index = 0; index < domain_->count(); ++index) shown << domain_->itemData(index).toString();
    // The stored keys are compared, not the labels. An unchanged list is left alone, so a sync
    // does not empty the picker under the user.
    if (shown != names) {
        domain_->clear();
        for (const QString& name : names)
            domain_->addItem(name == QLatin1String("all") ? QStringLiteral("All domains") : meetingDomainOptionLabel(name),
                             name);
    }
    // A filter missing from the options gives -1: the picker shows no choice, and the model keeps
    // its filter.
    domain_->setCurrentIndex(domain_->findData(model_.meetingLibrary().libraryDomainFilter.get()));
}

void MeetingLibraryToolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), KivPalette::line.resolved(this));
}
