// The import pane.
#include "activity/meetings/merge/import_pane.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "activity/meetings/merge/fireflies_key_card.h"
#include "activity/meetings/merge/import_pane_rules.h"
#include "activity/meetings/merge/import_run_card.h"
#include "activity/meetings/merge/merge_engine_row.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_type.h"

// Builds every card of the import pane up front and lets render() choose which ones show.
// importPaneCards() picks the update card, the pipeline card, or the key and run cards together,
// while the error line and engine row stand apart from that choice. Clicks go to the model's
// actions, and the results come back through ModelFollower into render(). Loading on appearance
// goes through loadOnAppearance() with a task, while Refresh starts the same load without one.
MeetingImportPane::MeetingImportPane(ControllerModel& model, bool autoLoads, QWidget* parent)
    : MergePane(autoLoads, parent), model_(model) {
    setObjectName(QStringLiteral("meetingImportPane"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);

    auto* header = new QWidget(content);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(6);
    const TitleRow titleRow = buildTitleRow(QStringLiteral("Import meetings"), header);
    // The spinner and Refresh are kept as members because render() swaps them. Close needs no
    // redraw, so a local is enough.
    spinner_ = titleRow.spinner;
    refresh_ = titleRow.refresh;
    KivButton* close = titleRow.close;
    headerColumn->addLayout(titleRow.row);
    headline_ = mergeText(QString(), KivType::body(12.5), sessionsPrimaryColor(), header);
    guidance_ = mergeText(QString(), KivType::body(11), sessionsSecondaryColor(), header);
    headerColumn->addWidget(headline_);
    headerColumn->addWidget(guidance_);
    column->addWidget(header);

    // The two build functions make their cards without a parent; adding them to the column below
    // puts them under the content widget. buildRouteAbsentCard() also sets updateServer_, which
    // render() uses without a null check, so it has to run before the first render().
    routeAbsent_ = buildRouteAbsentCard();
    pipeline_ = buildPipelineCard();
    // The pane itself is the dialog host, so the remove-key confirmation covers the whole pane and
    // not just the scrolled content.
    keyCard_ = new FirefliesKeyCard(model, this, content);
    runCard_ = new ImportRunCard(model, content);
    error_ = mergeText(QString(), KivType::body(11), mergeTint(KivPalette::danger), content);
    engineRow_ = new MeetingEngineStatusRow(model, this, content);
    // The order of this list is the order on screen. The casts give the different card types one
    // common pointer type for the list.
    for (QWidget* part : {static_cast<QWidget*>(routeAbsent_), static_cast<QWidget*>(pipeline_),
                          static_cast<QWidget*>(keyCard_), static_cast<QWidget*>(runCard_),
                          static_cast<QWidget*>(error_), static_cast<QWidget*>(engineRow_)})
        column->addWidget(part);
    // A short column sits at the top.
    column->addStretch(1);
    outer->addWidget(sessionsScroll(content, this));

    MeetingImportActions* imports = &model.meetingImport();
    // No task is passed, so this load is not tied to the pane staying on screen, unlike the one in
    // loadOnAppearance().
    connect(refresh_, &KivButton::clicked, this, [imports] { imports->loadMeetingImport(); });
    connect(close, &KivButton::clicked, this, [imports] { imports->closeMeetingImport(); });
    // The core is followed too because render() reads its busy state for the Update Server button.
    new ModelFollower(this, {imports, &model.core()}, [this] { render(); });
    render();
}

// Makes the card for a server without the import routes. Its button is kept in a member since
// render() turns it on and off with the core's busy state.
MergeCard* MeetingImportPane::buildRouteAbsentCard() {
    auto* card = new MergeCard(8);
    card->column()->addWidget(mergeSymbolLine(QStringLiteral("arrow.down.circle"),
                                              QStringLiteral("Update the Kiv server to 6.47.0"),
                                              KivType::body(12, KivType::Weight::medium), KivPalette::amber, card));
    card->column()->addWidget(mergeText(QStringLiteral("This computer's Kiv server does not bring in meetings from other "
                                                       "recorders yet."),
                                        KivType::body(11), sessionsSecondaryColor(), card));
    updateServer_ = new KivButton(QStringLiteral("Update Server"), KivQuietButtonStyle{}, card);
    connect(updateServer_, &KivButton::clicked, this,
            [this] { model_.operations().perform(QStringLiteral("update")); });
    card->column()->addWidget(updateServer_, 0, Qt::AlignLeft);
    return card;
}

// Makes the card for meetings that the user's pipeline files. Nothing in it depends on changing
// state, so no part of it is kept and render() only shows or hides the whole card.
MergeCard* MeetingImportPane::buildPipelineCard() {
    auto* card = new MergeCard(8);
    card->column()->addWidget(mergeText(QStringLiteral("Your Kiv pipeline already brings in Fireflies meetings."),
                                        KivType::body(12, KivType::Weight::medium), sessionsPrimaryColor(), card));
    card->column()->addWidget(mergeText(
        QStringLiteral("Kiv files them into your meetings tree, so the server does not import them a second time. "
                       "What Kiv can still do here is spot the ones that are the same meeting as a G2 recording."),
        KivType::body(11), sessionsSecondaryColor(), card));
    auto* suggestions = new KivButton(QStringLiteral("See suggested merges"), KivQuietButtonStyle{}, card);
    connect(suggestions, &KivButton::clicked, this,
            [this] { model_.meetingSuggestions().openMeetingSuggestions(); });
    card->column()->addWidget(suggestions, 0, Qt::AlignLeft);
    return card;
}

// Redraws the header, the card choice and the error line from the model. The key and run cards
// follow the model themselves, so only their visibility is set here.
void MeetingImportPane::render() {
    const MeetingImportActions& imports = model_.meetingImport();
    const MeetingImportState& state = imports.meetingImport.get();
    const bool loading = imports.meetingImportLoading.get();
    // Exactly one of the two shows, so Refresh cannot be clicked while a load is running.
    spinner_->setVisible(loading);
    refresh_->setVisible(!loading);
    headline_->setText(state.headline());
    guidance_->setText(state.guidance());
    // One value drives all four cards, so the three choices exclude each other. If the routes are
    // absent, only the update card shows, whatever importsHere() says.
    const ImportPaneCards cards = importPaneCards(state);
    routeAbsent_->setVisible(cards == ImportPaneCards::routeAbsent);
    pipeline_->setVisible(cards == ImportPaneCards::pipeline);
    keyCard_->setVisible(cards == ImportPaneCards::keyAndRun);
    runCard_->setVisible(cards == ImportPaneCards::keyAndRun);
    updateServer_->setEnabled(!model_.core().busy());
    // The error does not affect the card choice, so a failed load can show its message beneath
    // cards that still stand.
    const std::optional<QString>& error = imports.meetingImportError.get();
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
}

// "See suggested merges" exists in both the pipeline card and the run card. Only a shown button
// counts, so this finds the one in the visible card, or null if the run card shows and nothing has
// been imported.
KivButton* MeetingImportPane::button(const QString& title) const { return mergeShownButton(this, title); }

// Hands over the task so that leaving the screen can cancel this load. The empty first argument
// leaves that parameter at its default value.
void MeetingImportPane::loadOnAppearance(HelperTask& task) { model_.meetingImport().loadMeetingImport({}, task); }
