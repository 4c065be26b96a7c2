// The suggestions pane.
#include "activity/meetings/merge/suggestions_pane.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/meetings/merge/merge_card.h"
#include "activity/meetings/merge/suggestions_pane_rules.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/access/kiv_accessible_rows.h"
#include "design/buttons/kiv_button.h"
#include "design/cards/kiv_row_card.h"
#include "design/layout/kiv_block_swap.h"
#include "design/layout/kiv_chip_flow_layout.h"
#include "design/look/kiv_type.h"

namespace {

// Turns the model's suggestion and engine state into widgets and sends the user's clicks back to
// the model, whose changes then cause the redraw. Two followers watch the same four model objects:
// one runs render() for the header, the other runs renderContent() when contentKey() gives a new
// value. Both contentKey() and buildContent() choose the state through suggestionsContentOf(), so
// the key and the widgets describe the same choice. Widgets are replaced rather than edited, apart
// from the spinner and Refresh, which live as long as the pane.
const char* suggestionsContentName(SuggestionsContent content) {
    switch (content) {
    case SuggestionsContent::routeAbsent: return "routeAbsent";
    case SuggestionsContent::error: return "error";
    case SuggestionsContent::firstLoad: return "firstLoad";
    case SuggestionsContent::nothingToDecide: return "nothingToDecide";
    case SuggestionsContent::list: return "list";
    }
    // Reached only by a value outside the enum; it falls back to the list, as buildContent() does.
    return "list";
}

// Reads the four inputs of the rule at the moment of the call, so contentKey() and buildContent()
// must both come here rather than choose a state on their own.
SuggestionsContent suggestionsContentOf(ControllerModel& model) {
    const MeetingSuggestionsState& suggestions = model.meetingSuggestions();
    return suggestionsContent(suggestions.meetingSuggestionsState.get(), suggestions.meetingSuggestionsError.get(),
                              suggestions.meetingSuggestionsLoading.get(),
                              suggestions.pendingMeetingSuggestions().isEmpty());
}

// The caller gets the holder as the result and its layout through column. The layout belongs to
// the holder, so it must not be used after the holder is gone. With a null parent the caller has
// to give the holder an owner later.
QWidget* suggestionsColumnWidget(QWidget* parent, int spacing, QVBoxLayout** column) {
    auto* holder = new QWidget(parent);
    *column = new QVBoxLayout(holder);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(spacing);
    return holder;
}

}  // namespace

MeetingSuggestionsPane::MeetingSuggestionsPane(ControllerModel& model, bool autoLoads, QWidget* parent)
    : MergePane(autoLoads, parent), model_(model) {
    setObjectName(QStringLiteral("meetingSuggestionsPane"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    auto* header = new QWidget(this);
    headerColumn_ = new QVBoxLayout(header);
    headerColumn_->setContentsMargins(22, 14, 22, 14);
    headerColumn_->setSpacing(6);
    const TitleRow titleRow = buildTitleRow(QStringLiteral("Suggested merges"), header);
    spinner_ = titleRow.spinner;
    refresh_ = titleRow.refresh;
    KivButton* close = titleRow.close;
    headerColumn_->addLayout(titleRow.row);
    column_->addWidget(header);
    column_->addWidget(sessionsDivider(this));

    // The lambdas below keep this raw pointer, so the model has to outlive the pane.
    MeetingSuggestionsState* suggestions = &model.meetingSuggestions();
    connect(refresh_, &KivButton::clicked, this, [suggestions] { suggestions->loadMeetingSuggestions(); });
    connect(close, &KivButton::clicked, this, [suggestions] { suggestions->closeMeetingSuggestions(); });
    // Has no key: it is for the cheap header update, where renderHeaderNote() does its own check
    // for an unchanged note.
    new ModelFollower(this, {suggestions, &model.meetingEngine(), &model.appearance(), &model.core()},
                      [this] { render(); });
    // Has a key, because rebuilding the content throws away its widgets, and with them the scroll
    // position and focus. The constructor never calls renderContent() itself, so the first content
    // also comes through this follower.
    new ModelFollower(this, {suggestions, &model.meetingEngine(), &model.appearance(), &model.core()},
                      [this] { return contentKey(); }, [this] { renderContent(); });
    render();
}

// Spinner and Refresh are set from one flag, so exactly one of them is switched on and a second
// load cannot be started from the header while one runs.
void MeetingSuggestionsPane::render() {
    const bool loading = model_.meetingSuggestions().meetingSuggestionsLoading.get();
    spinner_->setVisible(loading);
    refresh_->setVisible(!loading);
    renderHeaderNote();
}

// The new content is built while content_ still points at the old one, since the swap needs both.
// content_ is moved on only afterwards; setting it earlier would lose the block to be replaced.
void MeetingSuggestionsPane::renderContent() {
    QWidget* made = buildContent();
    kivSwapBlock(column_, content_, made, -1, 1);
    content_ = made;
}

// Redraws the note under the title. It works out the kind first, leaves a standing note alone when
// nothing it depends on has changed, and otherwise builds a new one, or none.
void MeetingSuggestionsPane::renderHeaderNote() {
    const MeetingEngineState& engine = model_.meetingEngine();
    const SuggestionsHeaderNote kind =
        suggestionsHeaderNote(engine.meetingEngineStatus.get(), engine.meetingEngineError.get());
    // The key holds the kind, the error text and the busy flag, which are what the error block
    // draws. With no note standing the function carries on even if the key is unchanged; for kind
    // none that does nothing, as both made and note_ are null.
    if (!shownNote_.changed(std::tuple(kind, engine.meetingEngineError.get(), engine.meetingEngineBusy.get())) && note_)
        return;
    QWidget* made = nullptr;
    QWidget* parent = headerColumn_->parentWidget();
    if (kind == SuggestionsHeaderNote::pipelineNote) {
        made = mergeText(QStringLiteral("Kiv does not change your pipeline's files in advise mode. Your answers are saved."),
                          KivType::body(11), sessionsSecondaryColor(), parent);
    } else if (kind == SuggestionsHeaderNote::engineError) {
        QVBoxLayout* stack = nullptr;
        made = suggestionsColumnWidget(parent, 5, &stack);
        stack->addWidget(mergeText(QStringLiteral("Kiv could not say how it is merging right now, so answering is off."),
                                   KivType::body(11), mergeTint(KivPalette::amber), made));
        // The engineError kind is chosen only when an error is present, so the empty fallback text
        // is not expected to appear.
        stack->addWidget(mergeText(engine.meetingEngineError->value_or(QString()), KivType::body(10.5),
                                   sessionsSecondaryColor(), made));
        auto* checkAgain = new KivButton(QStringLiteral("Check again"), KivQuietButtonStyle{}, made);
        // The busy flag is part of the key above, so the start and end of a check each rebuild
        // this block with the button off or on.
        checkAgain->setEnabled(!engine.meetingEngineBusy.get());
        connect(checkAgain, &KivButton::clicked, this, [this] { model_.meetingEngine().loadMeetingEngineStatus(); });
        stack->addWidget(checkAgain, 0, Qt::AlignLeft);
    }
    // The note goes where the old one stood, with the user's place (a focused "Check again").
    if (made) {
        kivSwapBlock(headerColumn_, note_, made);
    } else if (note_) {
        // deleteLater() destroys the widget only once control is back in the event loop, so a
        // signal still being delivered from inside the note does not lose its sender. hide() takes
        // it off the screen at once.
        note_->hide();
        note_->deleteLater();
    }
    // Also stores null when there is no note, so a later pass does not touch the widget that was
    // just given up for deletion.
    note_ = made;
}

// Lists the values the content is drawn from, headed by the state's name. A value that
// buildContent() or its helpers draw must also be added here, or a change to it alone would leave
// the old widgets standing.
QString MeetingSuggestionsPane::contentKey() const {
    const MeetingSuggestionsState& suggestions = model_.meetingSuggestions();
    const SuggestionsContent content = suggestionsContentOf(model_);
    QStringList key{QString::fromLatin1(suggestionsContentName(content))};
    switch (content) {
    // Busy matters only here, where it decides whether "Update Server" can be pressed.
    case SuggestionsContent::routeAbsent: key << QString::number(model_.core().busy()); break;
    case SuggestionsContent::error: key << suggestions.meetingSuggestionsError->value_or(QString()); break;
    // These two draw fixed text, so the name alone is enough.
    case SuggestionsContent::firstLoad:
    case SuggestionsContent::nothingToDecide: break;
    case SuggestionsContent::list: {
        const MeetingEngineStatus& status = model_.meetingEngine().meetingEngineStatus.get();
        const ClockStyle clock = model_.appearance().clockStyle.get();
        // An absent mode is written as -1 and no running answer as "-". With both absent the key
        // starts "list", "-1", "-", then the clock style's number. The id of a running answer is
        // included because it turns buttons off and places the spinner.
        key << QString::number(status.mode ? static_cast<int>(*status.mode) : -1)
            << suggestions.decidingSuggestion->value_or(QStringLiteral("-"))
            << QString::number(static_cast<int>(clock));
        // The suggestions go in one after another, so adding, removing or reordering them changes
        // the key as well as editing one. The side's line is taken with the current clock style,
        // the same way buildRow() draws it.
        for (const MeetingSuggestion& suggestion : suggestions.pendingMeetingSuggestions()) {
            key << suggestion.id << suggestion.kind << suggestion.headline() << suggestion.evidenceLine();
            for (const MeetingSuggestionSide& side : suggestion.sides)
                key << side.id() << side.displayTitle() << side.line(clock) << kivDrawnPart(side.unresolvedNote());
        }
        break;
    }
    }
    return kivDrawnKey(key);
}

// Builds a fresh widget for the current state and leaves putting it on screen to renderContent().
// contentName_ is set here, not in contentKey(), so that it changes together with the widgets.
QWidget* MeetingSuggestionsPane::buildContent() {
    MeetingSuggestionsState* suggestions = &model_.meetingSuggestions();
    const SuggestionsContent content = suggestionsContentOf(model_);
    contentName_ = QString::fromLatin1(suggestionsContentName(content));
    switch (content) {
    case SuggestionsContent::routeAbsent: {
        QWidget* state = buildEmptyState(
            QStringLiteral("Update the Kiv server to 6.47.0"),
            QStringLiteral("This computer's Kiv server does not look for meetings that are the same meeting yet."),
            QStringLiteral("Update Server"), [this] { model_.operations().perform(QStringLiteral("update")); });
        // buildEmptyState() returns only the frame, so the button is found again by its title. The
        // title here must stay the same as the one passed above, or the button would not be
        // switched off while the core is busy.
        if (KivButton* update = mergeShownButton(state, QStringLiteral("Update Server")))
            update->setEnabled(!model_.core().busy());
        return state;
    }
    // The error text takes the title's place, and the empty detail means no second line. Retry
    // makes the same call as Refresh.
    case SuggestionsContent::error:
        return buildEmptyState(suggestions->meetingSuggestionsError->value_or(QString()), QString(),
                               QStringLiteral("Retry"), [suggestions] { suggestions->loadMeetingSuggestions(); });
    case SuggestionsContent::firstLoad: return activityCenteredProgress(QStringLiteral("Looking…"), this);
    case SuggestionsContent::nothingToDecide:
        // An empty button title means no button is made, so the empty action is never connected.
        return buildEmptyState(QStringLiteral("Nothing to decide"),
                               QStringLiteral("Kiv asks here when a recording and a meeting look like the same "
                                              "conversation and it is not sure."),
                               QString(), {});
    case SuggestionsContent::list: return buildList();
    }
    return buildList();
}

// Shared frame for the states without a list. The title is always drawn, while an empty detail or
// button title leaves that part out. The equal stretches above and below keep the block in the
// middle of the height.
QWidget* MeetingSuggestionsPane::buildEmptyState(const QString& title, const QString& detail,
                                                 const QString& buttonTitle, std::function<void()> action) {
    auto* frame = new QWidget(this);
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(30, 30, 30, 30);
    outer->addStretch(1);
    QVBoxLayout* stack = nullptr;
    QWidget* holder = suggestionsColumnWidget(frame, 10, &stack);
    auto* titleText = mergeText(title, KivType::body(12.5), sessionsPrimaryColor(), holder);
    titleText->setAlignment(Qt::AlignHCenter);
    stack->addWidget(titleText);
    if (!detail.isEmpty()) {
        auto* detailText = mergeText(detail, KivType::body(11), sessionsSecondaryColor(), holder);
        detailText->setAlignment(Qt::AlignHCenter);
        stack->addWidget(detailText);
    }
    if (!buttonTitle.isEmpty()) {
        auto* button = new KivButton(buttonTitle, KivQuietButtonStyle{}, holder);
        // The action is moved away here and must not be used afterwards. A caller that passes a
        // button title has to pass a callable action too, as calling an empty std::function
        // throws.
        connect(button, &KivButton::clicked, this, std::move(action));
        stack->addWidget(button, 0, Qt::AlignHCenter);
    }
    activityAddCentred(outer, holder, 420);
    outer->addStretch(1);
    return frame;
}

// Builds up to two groups inside a scroll area, the "Would merge automatically" one first. A group
// without suggestions is left out with its caption, and the last stretch keeps short lists at the
// top.
QWidget* MeetingSuggestionsPane::buildList() {
    const MeetingSuggestionsState& suggestions = model_.meetingSuggestions();
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(22, 14, 22, 14);
    column->setSpacing(14);
    if (const QList<MeetingSuggestion> wouldMerge = suggestions.wouldMergeSuggestions(); !wouldMerge.isEmpty())
        column->addWidget(buildGroup(suggestionsWouldMergeTitle, wouldMerge, list));
    if (const QList<MeetingSuggestion> undecided = suggestions.undecidedSuggestions(); !undecided.isEmpty())
        column->addWidget(
            buildGroup(suggestionsSecondGroupTitle(model_.meetingEngine().meetingEngineStatus.get()), undecided, list));
    column->addStretch(1);
    QScrollArea* scroll = sessionsScroll(list, this);
    scroll->setMinimumHeight(MERGE_LIST_MIN_HEIGHT);
    return scroll;
}

// The caption is upper case only on screen; the rows get the title as it was passed. A suggestion
// whose headline is "same meeting?" in the group "Same meeting?" shows no headline, since the
// comparison ignores case.
QWidget* MeetingSuggestionsPane::buildGroup(const QString& title, const QList<MeetingSuggestion>& rows,
                                            QWidget* parent) {
    QVBoxLayout* stack = nullptr;
    QWidget* group = suggestionsColumnWidget(parent, 8, &stack);
    kivMarkAccessibleList(group);
    stack->addWidget(mergeCaption(title.toUpper(), 9.5, 1.2, group));
    for (const MeetingSuggestion& suggestion : rows)
        stack->addWidget(buildRow(suggestion, suggestionShowsHeadline(suggestion, title), group));
    return group;
}

// Builds one card from top to bottom: headline if wanted, a block for each side, the evidence,
// then the answers. It reads the engine status and the running answer once, so a change to either
// shows only after contentKey() has caused a rebuild.
QWidget* MeetingSuggestionsPane::buildRow(const MeetingSuggestion& suggestion, bool showHeadline, QWidget* parent) {
    const MeetingSuggestionsState& suggestions = model_.meetingSuggestions();
    const MeetingEngineStatus& status = model_.meetingEngine().meetingEngineStatus.get();
    const ClockStyle clock = model_.appearance().clockStyle.get();
    QVBoxLayout* stack = nullptr;
    // Starts without a parent because kivRowCard() wraps it further down, and it is the card that
    // gets the group as parent.
    QWidget* content = suggestionsColumnWidget(nullptr, 7, &stack);
    stack->setContentsMargins(0, 2, 0, 2);
    if (showHeadline)
        stack->addWidget(
            new SessionsText(suggestion.headline(), KivType::body(11.5, KivType::Weight::semibold), sessionsPrimaryColor(), content));
    for (const MeetingSuggestionSide& side : suggestion.sides) {
        QVBoxLayout* sideStack = nullptr;
        QWidget* block = suggestionsColumnWidget(content, 1, &sideStack);
        sideStack->addWidget(mergeText(side.displayTitle(), KivType::body(12), sessionsPrimaryColor(), block));
        if (!side.line().isEmpty())
            sideStack->addWidget(mergeText(side.line(clock), KivType::mono(10), sessionsTertiaryColor(), block));
        if (const std::optional<QString> note = side.unresolvedNote())
            sideStack->addWidget(mergeText(*note, KivType::body(10), sessionsTertiaryColor(), block));
        stack->addWidget(block);
    }
    stack->addWidget(new SessionsText(suggestion.evidenceLine(), KivType::body(11), sessionsSecondaryColor(), content));
    // A split outside imports mode gets an explanation in place of the agreeing button. "Not the
    // same meeting" is still added, so the suggestion can be turned down.
    const bool splitUnavailable = suggestionSplitIsUnavailable(suggestion, status);
    if (splitUnavailable)
        stack->addWidget(mergeText(QStringLiteral("Splits arrive as suggestions in apply mode."), KivType::body(10.5),
                                   sessionsTertiaryColor(), content));
    auto* answers = new QWidget(content);
    auto* flow = new ChipFlowLayout(answers, 8);
    // Depends on whether any answer is running, not on this row's own, so one running answer turns
    // off the buttons of all rows.
    const bool enabled = suggestionAnswersEnabled(suggestions.decidingSuggestion.get(), status);
    MeetingSuggestionsState* state = &model_.meetingSuggestions();
    if (!splitUnavailable) {
        auto* agree = new KivButton(suggestionAgreeLabel(status), KivQuietButtonStyle{}, answers);
        agree->setEnabled(enabled);
        // The suggestion is captured by value: the reference points into a list local to
        // buildList(), which is gone by the time of a click.
        connect(agree, &KivButton::clicked, this, [state, suggestion] { state->decideSuggestion(suggestion, true); });
        flow->addWidget(agree);
    }
    auto* differ = new KivButton(QStringLiteral("Not the same meeting"),
                                 KivTextButtonStyle{KivTextButtonStyle::Tone::destructive}, answers);
    differ->setEnabled(enabled);
    connect(differ, &KivButton::clicked, this, [state, suggestion] { state->decideSuggestion(suggestion, false); });
    flow->addWidget(differ);
    // An empty optional never equals an id, so the spinner appears only in the row whose answer is
    // running.
    if (suggestions.decidingSuggestion.get() == suggestion.id) flow->addWidget(mergeSpinner(answers));
    stack->addWidget(answers);
    KivRowCard* card = kivRowCard(content);
    card->setParent(parent);
    // The id in the object name lets one row be found among the others.
    card->setObjectName(QStringLiteral("suggestionRow:") + suggestion.id);
    return card;
}

KivButton* MeetingSuggestionsPane::button(const QString& title) const { return mergeShownButton(this, title); }

// The task is the one MergePane::showEvent() has just made; passing it on is what lets hiding the
// pane cancel this load.
void MeetingSuggestionsPane::loadOnAppearance(HelperTask& task) { model_.meetingSuggestions().loadMeetingSuggestions({}, task); }
