// The Messages section's list body.
#include "activity/messages/list/messages_list_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "design/access/kiv_accessible_rows.h"

#include "activity/activity_section_list.h"
#include "activity/activity_window_host.h"
#include "activity/messages/list/message_row_view.h"
#include "activity/messages/list/messages_crossing_strip.h"
#include "activity/messages/list/messages_list_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/fields/kiv_field.h"
#include "design/fields/kiv_search_field.h"
#include "design/layout/kiv_block_swap.h"
#include "design/look/kiv_type.h"

// Joins the archive and recent-turns models to the Messages list: search controls on top, then the
// crossing strip, then one content widget that is swapped whole. The search text lives in the
// archive model, and the chosen tab and selection in the host's window state. Edits go to the
// model, and followers bring its changes back to the widgets. The window state is not followed, so
// code here that changes the tab calls render() itself and then tells the host. The header's
// arguments are made afresh from the same state on each update.
ActivitySectionHeaderArguments messagesHeader(ActivityWindowHost& host) {
    ControllerModel& model = host.windowModel();
    const RecentMessagesState& recent = model.recentTurns();
    ActivitySectionHeaderArguments header;
    header.section = ActivitySection::messages;
    // The header speaks of what is shown: today's turns, or the archive's days.
    if (host.windowState().messagesSubview == MessagesSubview::archive) {
        const ArchiveState& archive = model.archive();
        header.title = messagesArchiveTitle;
        header.detail = messagesArchiveStatus(archive.archiveLoading.get(), archive.archiveDays->size());
        // The action refers to the host's model itself, not to a local copy, so the model has to
        // outlive the header that holds it.
        header.refresh = [&model] { model.archive().loadArchiveDays(); };
    } else {
        header.title = QStringLiteral("Recent messages");
        header.detail = messagesStatus(recent.recentGlassesStatus.get(), recent.recentMessages->size());
        header.refresh = [&model] { model.recentTurns().refreshRecentMessages(false); };
    }
    header.secondaryTitle = QStringLiteral("Copy handoff");
    header.secondaryAction = [&model] { model.recentTurns().copyHandoff(); };
    // The handoff depends on today's turns on both tabs, so an empty feed disables it even while
    // the archive is shown.
    header.secondaryDisabled = recent.recentMessages->isEmpty();
    return header;
}

MessagesListView::MessagesListView(ActivityWindowHost& host, MessagesViewFactory archivePane, QWidget* parent)
    : QWidget(parent), host_(host), model_(host.windowModel()), archivePane_(std::move(archivePane)) {
    setObjectName(QStringLiteral("messagesListView"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // The search row comes first because renderControls, called at the end of the constructor,
    // uses the picker, field, spinner and buttons made there.
    column_->addWidget(buildSearchRow());
    stripFrame_ = new QWidget(this);
    auto* stripColumn = new QVBoxLayout(stripFrame_);
    stripColumn->setContentsMargins(12, 6, 12, 8);
    column_->addWidget(stripFrame_);
    // The strip and the content are built again only when what they draw changed; the controls
    // and the header update in place.
    stripFollower_ = new ModelFollower(this, {&model_.recentTurns(), &model_.archive()},
                                       [this] { return crossingFacts(); }, [this] { renderStrip(); });
    // The key holds all that the content draws from the models. Typing that leaves the same turns
    // visible gives an equal key, so the rows are not rebuilt.
    contentFollower_ = new ModelFollower(this, {&model_.recentTurns(), &model_.archive()},
                                         [this] { return drawnContentKey(); }, [this] { renderContent(); });
    // This follower has no key: it runs on every change of the two models, which is cheap because
    // it only sets values on existing widgets.
    new ModelFollower(this, {&model_.recentTurns(), &model_.archive()}, [this] {
        renderControls();
        updateHeader();
    });
    renderControls();
    updateHeader();
}

QWidget* MessagesListView::buildSearchRow() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 10, 12, 0);
    row->setSpacing(12);

    picker_ = std::make_unique<ActivityTabPicker<MessagesSubview>>(
        QStringLiteral("Message view"), QStringLiteral("messagesSubview-"), bar,
        [this](MessagesSubview subview) { chooseSubview(subview); });
    picker_->widget()->setMaximumWidth(260);
    row->addWidget(picker_->widget());

    const KivSearchField search =
        kivSearchField(QStringLiteral("Search recent and archive"), QStringLiteral("Search recent and archive"));
    search.frame->setParent(bar);
    search.frame->setMaximumWidth(260);
    search_ = search.query;
    // The row's own "Clear" empties the search of both tabs; the field's glyph would only empty the text.
    search.clear->hide();
    // Hiding alone would leave the glyph enabled, so it is also disabled.
    search.clear->setEnabled(false);
    // Each edit goes straight into the model, which filters today's turns as the user types; the
    // archive search waits for Return or a change of tab. The syncing_ test ignores the text that
    // renderControls writes.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!syncing_) model_.archive().archiveQuery.set(text);
    });
    // Return always searches, whatever the query, the tab and the current hits.
    connect(search_, &QLineEdit::returnPressed, this, [this] { model_.archive().runArchiveSearch(); });
    row->addWidget(search.frame, 1);

    spinner_ = activityBusyBar(28, 4, bar);
    spinner_->setObjectName(QStringLiteral("messagesSearchSpinner"));
    row->addWidget(spinner_);

    clear_ = new KivButton(QStringLiteral("Clear"), KivTextButtonStyle{}, bar);
    clear_->setObjectName(QStringLiteral("messagesClearSearch"));
    clear_->setFont(KivType::body(11));
    connect(clear_, &KivButton::clicked, this, [this] { model_.archive().clearArchiveSearch(); });
    row->addWidget(clear_);
    row->addStretch(1);

    meaning_ = new QCheckBox(QStringLiteral("Meaning"), bar);
    meaning_->setObjectName(QStringLiteral("messagesMeaning"));
    meaning_->setFont(KivType::body(11));
    meaning_->setToolTip(messagesMeaningHelp());
    // toggled also fires when renderControls sets the box, so the same test keeps a model value
    // from being sent back as a user's choice.
    connect(meaning_, &QCheckBox::toggled, this, [this](bool on) {
        if (!syncing_) model_.archive().setSemanticSearchEnabled(on);
    });
    row->addWidget(meaning_);
    return bar;
}

// Null until buildSearchRow has made the picker.
KivButton* MessagesListView::subviewButton(MessagesSubview subview) const {
    return picker_ ? picker_->button(subview) : nullptr;
}

// Both the picker and the strip's button end up here. The state is changed and the archive closed
// before anything is drawn, so render() sees the new tab with no selection left from the old one.
void MessagesListView::chooseSubview(MessagesSubview subview) {
    ActivityWindowState& state = host_.windowState();
    // Choosing the tab already shown keeps the open turn or archive day as it is.
    if (state.messagesSubview == subview) return;
    state.messagesSubview = subview;
    state.selectedTurnID.reset();
    state.selectedArchiveDate.reset();
    state.selectedArchiveChat.reset();
    model_.archive().closeArchiveDay();
    model_.archive().closeArchiveChat();
    if (subview == MessagesSubview::archive) {
        // Days are loaded on entry only when none are held; after that the header's refresh
        // reloads them.
        if (model_.archive().archiveDays->isEmpty()) model_.archive().loadArchiveDays();
        runPendingArchiveSearch();
    }
    // The tab is not part of a followed model, so without this call the strip and content could
    // stay on the old tab.
    render();
    host_.windowStateChanged();
}

// Searches only if the text is long enough and the hits answer another one, so going back and
// forth between the tabs does not repeat a finished search.
void MessagesListView::runPendingArchiveSearch() {
    const ArchiveState& archive = model_.archive();
    if (archiveSearchPending(archive.archiveQuery.get(), archive.archiveHitsQuery.get()))
        model_.archive().runArchiveSearch();
}

// Brings everything in line with the window state and the models. The strip and the content go
// through their followers, which compare keys, so calling this with nothing changed rebuilds
// neither.
void MessagesListView::render() {
    renderControls();
    stripFollower_->follow();
    contentFollower_->follow();
    updateHeader();
}

void MessagesListView::renderControls() {
    const ArchiveState& archive = model_.archive();
    // From here to the reset below, changes to the field and the checkbox are the model's own
    // values coming back, and their handlers ignore them.
    syncing_ = true;
    const MessagesSubview shown = host_.windowState().messagesSubview;
    picker_->showChosen(shown);
    // Setting the text moves the cursor to the end, so it is done only when the text differs;
    // otherwise typing in the middle of a word would throw the cursor out on each key.
    if (search_->text() != archive.archiveQuery.get()) search_->setText(archive.archiveQuery.get());
    spinner_->setVisible(archive.archiveSearching.get());
    // The test takes the text as typed: a lone space shows the button.
    clear_->setVisible(!archive.archiveQuery->isEmpty());
    // Shows the model's value, so the box follows when the setting is changed elsewhere.
    meaning_->setChecked(archive.semanticSearchEnabled.get());
    syncing_ = false;
}

// Serves both as the strip's key and as its data. No value means the text is too short to search
// and the strip is not shown.
std::optional<MessagesCrossingFacts> MessagesListView::crossingFacts() const {
    const ArchiveState& archive = model_.archive();
    const QString typed = archive.archiveQuery.get();
    if (!messagesQueryEntered(typed)) return std::nullopt;
    MessagesCrossingFacts facts;
    facts.shown = host_.windowState().messagesSubview;
    // Counted with the same filter as the list, so the number agrees with the rows on the Recent
    // tab.
    facts.recentCount = visibleRecentMessages(model_.recentTurns().recentMessages.get(), typed).size();
    facts.archiveValue = archiveCountLabel(messagesTrimmedQuery(typed), archive.archiveSearching.get(),
                                           archive.archiveHitsQuery.get(), archive.archiveHits->size());
    facts.searchMeta = archive.archiveSearchMeta.get();
    return facts;
}

void MessagesListView::renderStrip() {
    const std::optional<MessagesCrossingFacts> facts = crossingFacts();
    // deleteLater, because this can run inside a click on the strip's own button: the click calls
    // chooseSubview, which renders the strip again. Deleting at once would destroy the button
    // while it is still handling the click.
    if (strip_) strip_->deleteLater();
    strip_ = nullptr;
    if (facts) {
        strip_ = new MessagesCrossingStrip(*facts, [this](MessagesSubview tab) { chooseSubview(tab); }, stripFrame_);
        stripFrame_->layout()->addWidget(strip_);
    }
    // Hides the frame with the strip; left visible, its margins alone would keep 6 + 8 = 14 points
    // of empty height.
    stripFrame_->setVisible(strip_ != nullptr);
}

// Each kind carries only what it draws: a text for the empty and miss states, the turns for the
// list. The archive pane and the progress carry nothing, so new turns or hits do not rebuild them.
MessagesListView::ContentKey MessagesListView::drawnContentKey() const {
    const RecentMessagesState& recent = model_.recentTurns();
    const QString typed = model_.archive().archiveQuery.get();
    // Filtered on both tabs, since messagesListContent takes the result either way.
    QList<GlassesTurn> visible = visibleRecentMessages(recent.recentMessages.get(), typed);
    const MessagesListContent kind =
        messagesListContent(host_.windowState().messagesSubview, recent.recentGlassesStatus.get(),
                            recent.recentMessages->isEmpty(), visible.isEmpty());
    switch (kind) {
    case MessagesListContent::archivePane:
    case MessagesListContent::loading: return {kind, QString(), {}};
    case MessagesListContent::emptyState: return {kind, messagesEmptyCopy(recent.recentGlassesStatus.get()), {}};
    case MessagesListContent::missState:
        return {kind,
                recentMissCopy(typed, model_.archive().archiveHitsQuery.get(), model_.archive().archiveHits->size()),
                {}};
    // The turns are moved out last, after messagesListContent has tested whether they are empty.
    case MessagesListContent::recentList: return {kind, QString(), std::move(visible)};
    }
    return {kind, QString(), {}};
}

// Computes the key again instead of receiving it from the follower, so what is drawn matches the
// models at this moment.
void MessagesListView::renderContent() {
    const auto [kind, text, visible] = drawnContentKey();
    QWidget* replacement = nullptr;
    switch (kind) {
    case MessagesListContent::archivePane:
        // The factory may be unset or return null. Both fall back to an empty state, so a
        // replacement always exists before it is used below.
        replacement = archivePane_ ? archivePane_(host_) : nullptr;
        if (!replacement) replacement = activityEmptyState(ActivitySection::messages, QString(), this);
        break;
    case MessagesListContent::loading:
        replacement = activityCenteredProgress(QStringLiteral("Loading messages…"), this);
        break;
    case MessagesListContent::emptyState:
    case MessagesListContent::missState: replacement = activityEmptyState(ActivitySection::messages, text, this); break;
    case MessagesListContent::recentList: replacement = buildRecentList(visible); break;
    }
    // A name given by the archive pane or the recent list is kept; only an unnamed widget gets the
    // general one.
    replacement->setObjectName(replacement->objectName().isEmpty() ? QStringLiteral("messagesContent")
                                                                    : replacement->objectName());
    // content_ is still null the first time; afterwards it is the widget being replaced, so it is
    // updated only after the swap.
    kivSwapBlock(column_, content_, replacement, -1, 1);
    content_ = replacement;
}

// Builds all rows anew for the given turns, with the origin note above the scrolling part so that
// it stays in view.
QWidget* MessagesListView::buildRecentList(const QList<GlassesTurn>& turns) {
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("messagesRecentList"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* note = new SessionsText(messagesOriginNote(), KivType::body(10.5), sessionsTertiaryColor(), frame);
    note->setObjectName(QStringLiteral("messagesOriginNote"));
    note->setWraps();
    note->setContentsMargins(22, 8, 22, 0);
    column->addWidget(note);

    auto* rows = new QWidget;
    kivMarkAccessibleList(rows);
    auto* stack = new QVBoxLayout(rows);
    stack->setContentsMargins(22, 0, 22, 22);
    stack->setSpacing(0);
    // Read once for the whole list, so all rows label their times from the same moment, even
    // around midnight.
    const QDateTime now = model_.clock().now();
    for (const GlassesTurn& turn : turns) {
        auto* row = new MessageRowView(turn, now, rows);
        // The handler needs its own copy of the ID: `turn` refers into a list that may be gone by
        // the time the row is clicked.
        const QString id = turn.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] { openTurn(id); });
        stack->addWidget(row);
    }
    // Keeps a few rows at the top instead of letting them spread over the height.
    stack->addStretch(1);
    column->addWidget(sessionsScroll(rows, frame), 1);
    return frame;
}

// Only records the selection and tells the host; nothing in this view is redrawn here.
void MessagesListView::openTurn(const QString& id) {
    host_.windowState().selectedTurnID = id;
    host_.windowStateChanged();
}

// The title, the detail and the refresh action all depend on the tab, so they are rebuilt together
// and cannot mix the two tabs.
void MessagesListView::updateHeader() {
    ActivitySectionHeaderArguments header = messagesHeader(host_);
    followedHeader_.update(this, std::move(header));
}
