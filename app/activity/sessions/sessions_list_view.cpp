// The Sessions section's list view.
#include "activity/sessions/sessions_list_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <utility>

#include "activity/activity_section_list.h"
#include "activity/activity_window_host.h"
#include "activity/sessions/session_row_view.h"
#include "activity/sessions/sessions_search_bar.h"
#include "controller/core/model_follower.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/controller_model.h"
#include "models/pet/pet_session_rows.h"
#include "design/access/kiv_accessible_rows.h"
#include "design/layout/kiv_block_swap.h"
#include "design/buttons/kiv_button.h"
#include "design/buttons/kiv_choice_group.h"
#include "design/look/kiv_type.h"

namespace {

using W = KivType::Weight;

// The clock picker: one choice of several, a standard button per clock, named by what it chooses
// (which sessions the list shows), since "clock" is a word the screen shows nowhere.
QWidget* sessionsClockPicker(ControllerModel& model) {
    auto* picker = new KivChoiceGroup(QStringLiteral("Show sessions"), 0);
    picker->setMaximumWidth(278);
    // Buttons are added in the order of allCases, because both the chosen index and the picked
    // index are positions in that list.
    for (SessionClock clock : session_clock::allCases) {
        auto* button = new QPushButton(session_clock::title(clock));
        button->setFont(KivType::body(11.5));
        button->setObjectName(session_clock::rawValue(clock));
        picker->addChoice(button);
    }
    // Done before the signal is connected, so setting up the picker cannot write the clock back to
    // the model.
    picker->setChosen(int(session_clock::allCases.indexOf(model.sessionSearch().sessionClock.get())));
    // The model is held by reference and has to outlive the picker; the connection itself ends
    // with the picker.
    QObject::connect(picker, &KivChoiceGroup::picked, picker,
                     [&model](int index) { model.sessionSearch().sessionClock.set(session_clock::allCases.at(index)); });
    return picker;
}

}  // namespace

// Reads the present time on each call, so under the "opened" clock the same rows can give a
// shorter list later on.
QList<ClaudeSession> sessionsVisible(ControllerModel& model) {
    return visibleSessions(model.sessionList().claudeSessions.get(), model.sessionSearch().sessionClock.get(),
                           model.clock().now());
}

// Takes the visible list from the caller instead of filtering again, so visibleEmpty agrees with
// the very rows the caller goes on to draw or count.
SessionsListFacts sessionsListFacts(ControllerModel& model, const QList<ClaudeSession>& visible) {
    SessionsListFacts facts;
    const SessionListState& list = model.sessionList();
    const SessionSearchState& search = model.sessionSearch();
    facts.queryActive = search.isSessionQueryActive();
    facts.searching = search.sessionSearching.get();
    facts.loading = list.claudeSessionsLoading.get();
    facts.error = list.claudeSessionsError.get();
    facts.enabled = list.claudeSessionsEnabled.get();
    facts.clock = search.sessionClock.get();
    facts.dropped = list.sessionListDropped.get();
    facts.visibleEmpty = visible.isEmpty();
    return facts;
}

ActivitySectionHeaderArguments sessionsHeader(ControllerModel& model) {
    const QList<ClaudeSession> visible = sessionsVisible(model);
    const SessionsListFacts facts = sessionsListFacts(model, visible);
    ActivitySectionHeaderArguments header;
    header.section = ActivitySection::sessions;
    header.title = QStringLiteral("Sessions");
    header.detail = sessionsStatus(facts);
    // The refresh action may be kept longer than the list state lives; the guarded pointer then
    // turns it into a no-op.
    QPointer<SessionListState> list(&model.sessionList());
    header.refresh = [list] {
        if (list) list->loadClaudeSessions(true);
    };
    header.refreshDisabled = facts.loading;
    header.stats = sessionsStats(visible);
    // A search covers sessions regardless of the picker's choice on screen, so the picker is left
    // out while a query is active. Otherwise each call builds a new one, without a parent at this
    // point.
    if (!facts.queryActive) header.accessory = sessionsClockPicker(model);
    return header;
}

void openSessionRow(ActivityWindowHost& host, const ClaudeSession& session) {
    // Clicks on list rows, search hits and job runs all come through here. The selection is stored
    // and the session opened before the window is told, so whatever that call refreshes finds both
    // in place.
    host.windowState().selectedSessionID = session.id;
    host.windowModel().sessionDetail().openClaudeSession(session);
    host.windowStateChanged();
}

// Builds the line and the note once; show() later only fills them in and sets what is visible.
SessionsHooksBannerView::SessionsHooksBannerView(ControllerModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    class RaisedLine : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.fillRect(rect(), KivPalette::raised.resolved(this));
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(KivPalette::amber.resolved(this));
            // The dot is 7 wide and centred on the line's height: at a height of 36 its top is 18
            // - 3.5 = 14.5.
            painter.drawEllipse(QRectF(24, height() / 2.0 - 3.5, 7, 7));
        }
    };
    line_ = new RaisedLine(this);
    auto* row = new QHBoxLayout(line_);
    // The left margin clears the painted dot: 24 to its left edge, 7 for its width and 10 for the
    // gap, 41 in all. It has to change with the ellipse drawn in paintEvent.
    row->setContentsMargins(24 + 7 + 10, 8, 24, 8);
    row->setSpacing(10);
    message_ = new SessionsText(QString(), KivType::body(11.5), sessionsSecondaryColor(), line_);
    message_->setWraps();
    row->addWidget(message_, 1);
    button_ = new KivButton(QString(), KivQuietButtonStyle{}, line_);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    column->addWidget(line_);
    note_ = new SessionsText(QString(), KivType::body(11), sessionsSecondaryColor(), this);
    note_->setWraps();
    note_->setContentsMargins(24, 6, 24, 6);
    column->addWidget(note_);
    // The action is picked from shown_ at the moment of the click, so one connection serves both
    // kinds of button as the banner changes.
    connect(button_, &KivButton::clicked, this, [this] {
        if (shown_.updatesServer)
            model_.operations().perform(QStringLiteral("update"));
        else
            model_.sessionHooks().installSessionHooks();
    });
    // An empty banner has neither line nor note, so the view starts hidden and shown_ matches what
    // is on screen.
    show(SessionHooksBanner{});
}

// This overload hides QWidget::show(), so on this type a plain show() without a banner does not
// compile; use setVisible instead.
void SessionsHooksBannerView::show(const SessionHooksBanner& banner) {
    shown_ = banner;
    line_->setVisible(banner.showsLine);
    message_->setText(banner.message);
    button_->setText(banner.buttonTitle);
    // A banner may carry a message alone, as when the server is known not to run.
    button_->setVisible(!banner.buttonTitle.isEmpty());
    button_->setButtonStyle(KivQuietButtonStyle{banner.buttonFeatured ? KivQuietButtonStyle::Tone::featured
                                                                      : KivQuietButtonStyle::Tone::standard});
    button_->setEnabled(banner.buttonEnabled);
    note_->setText(banner.note.value_or(QString()));
    note_->setVisible(banner.note.has_value());
    // Line and note appear independently of each other; with neither, the whole view is hidden and
    // takes no room in the column.
    setVisible(banner.showsLine || banner.note);
}

// The search bar and banner are made once and stay; the body below them is replaced by renderBody.
// Two followers split the work, so typing in the search bar or a banner change does not by itself
// rebuild the rows.
SessionsListView::SessionsListView(ControllerModel& model, ActivityWindowHost& host, SessionsJobRunSource jobRuns,
                                   QWidget* parent)
    : QWidget(parent), model_(model), host_(host), jobRuns_(std::move(jobRuns)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    searchBar_ = new SessionsSearchBar(model, this);
    column_->addWidget(searchBar_);
    banner_ = new SessionsHooksBannerView(model, this);
    column_->addWidget(banner_);
    // Several states change within one model step: draw once after it.
    // The search bar, banner and header update in place; the rows are built again only when what
    // they draw changed. Today's job runs are read from the pet's state, so the list follows it.
    new ModelFollower(this, {&model.sessionList(), &model.sessionSearch(), &model.sessionHooks(), &model.core()},
                      [this] { followInPlace(); });
    // Compares the text from drawnBodyKey and calls renderBody when it differs. The pet state is
    // followed here and not above, since only the body shows job runs.
    new ModelFollower(this,
                      {&model.sessionList(), &model.sessionSearch(), &model.sessionHooks(), &model.core(), &model.pet()},
                      [this] { return drawnBodyKey(); }, [this] { renderBody(); });
    // Fills the search bar, banner and header once at the start, without waiting for a model
    // change.
    followInPlace();
}

void SessionsListView::followInPlace() {
    searchBar_->sync();
    const SessionHooksState& hooks = model_.sessionHooks();
    // These values fill SessionHooksFacts by position: state, installing, note, list enabled,
    // meeting work, server. Several are plain bools, so reordering the struct's fields would mix
    // them up without a compile error.
    banner_->show(sessionHooksBanner({hooks.sessionHooksState.get(), hooks.sessionHooksInstalling.get(),
                                      hooks.sessionHooksNote.get(), model_.sessionList().claudeSessionsEnabled.get(),
                                      model_.core().status->meetingWorkBlockingRestart(),
                                      server_state_words::sectionWords(model_.core().status.get())}));
    updateHeader();
}

// Goes through the same decisions as renderBody and writes down the values instead of building
// widgets. Anything a row newly draws must be added here too, or a change to it alone leaves the
// old row on screen.
QString SessionsListView::drawnBodyKey() const {
    const QList<ClaudeSession> visible = sessionsVisible(model_);
    // The job run source is optional; calling an empty std::function would throw, so a missing one
    // counts as no runs.
    const QList<ScheduledJobRun> runs = jobRuns_ ? jobRuns_() : QList<ScheduledJobRun>();
    const SessionsBody body = sessionsBody(sessionsListFacts(model_, visible), runs.isEmpty());
    QStringList key{QString::number(static_cast<int>(body.kind)), body.text, kivDrawnPart(body.showsJobRuns)};
    // Shared by hits and list rows. The order of the rows is part of the key as well, since each
    // row is appended in turn, so a mere reordering also rebuilds the body.
    const auto addRow = [&key](const ClaudeSession& session, const SessionRowItems& items) {
        key << session.id << session.provider << session.state << items.title << items.snippet << kivDrawnPart(items.matchLabel) << items.badge
            << kivDrawnPart(items.pinned) << kivDrawnPart(items.stateChip) << kivDrawnPart(items.clockHint)
            << kivDrawnPart(items.openedNote) << items.openedTooltip << kivDrawnPart(items.detail)
            << kivDrawnPart(items.detailIsScript) << kivDrawnPart(items.waiting);
    };
    const SessionSearchState& search = model_.sessionSearch();
    switch (body.kind) {
    case SessionsBody::Kind::searchResults: {
        const SessionsSearchResults results = sessionsSearchResults(
            search.sessionSearching.get(), search.sessionSearchHits.get().isEmpty(), search.sessionSearchError.get());
        // The inner state must be in the key: going from progress to "no match" leaves the body's
        // kind at searchResults and adds no rows.
        key << QString::number(static_cast<int>(results.kind)) << results.text;
        const QList<SessionSearchHit> hits = search.visibleSessionSearchHits();
        const SessionRowContext context = rowContext(visible, hits);
        for (const SessionSearchHit& hit : hits)
            addRow(hit.session, sessionRowItems(hit.session, hit.snippet, hit.matchLabel(), context));
        break;
    }
    case SessionsBody::Kind::list: {
        const SessionRowContext context = rowContext(visible, search.visibleSessionSearchHits());
        for (const ClaudeSession& session : visible)
            addRow(session, sessionRowItems(session, QString(), std::nullopt, context));
        // Runs count only when they are drawn, so a new job run does not rebuild the list under
        // the pinned clock.
        if (body.showsJobRuns)
            for (const ScheduledJobRun& run : runs) {
                const JobRunRowItems items = jobRunRowItems(run);
                key << run.id << items.label << kivDrawnPart(items.script) << items.finishedTime
                    << kivDrawnPart(items.duration);
            }
        break;
    }
    case SessionsBody::Kind::progress:
    // These draw nothing but the text, which is already in the key.
    case SessionsBody::Kind::emptyState: break;
    }
    return kivDrawnKey(key);
}

// Reads the model afresh and builds the whole new body before the old one is swapped out.
void SessionsListView::renderBody() {
    const QList<ClaudeSession> visible = sessionsVisible(model_);
    const QList<ScheduledJobRun> runs = jobRuns_ ? jobRuns_() : QList<ScheduledJobRun>();
    const SessionsBody shown = sessionsBody(sessionsListFacts(model_, visible), runs.isEmpty());
    QWidget* body = buildBody(shown, visible, runs);
    // The hits of a new query open at their top: the place in the list, or in another query's
    // hits, belongs to rows the user is no longer reading, so it is left behind with them. The same
    // query's hits answered again (the helper's after the local ones) keep the user's place.
    const QString answering = shown.kind == SessionsBody::Kind::searchResults
                                  ? model_.sessionSearch().sessionQuery->trimmed()
                                  : QString();
    // The exchange stands first in the condition so that the stored query is updated on every
    // render, also when no search is shown. Searching "foo", clearing it and searching "foo" again
    // therefore starts at the top, because the clearing stored an empty query in between. Spaces
    // around the query are trimmed and do not make it a new one.
    if (answering != std::exchange(answeredQuery_, answering) && !answering.isEmpty())
        if (auto* scroll = qobject_cast<QAbstractScrollArea*>(body_)) scroll->verticalScrollBar()->setValue(0);
    kivSwapBlock(column_, body_, body, -1, 1);
    // Kept current because rows() and jobRunRows() search this widget, and the next render swaps
    // it out.
    body_ = body;
}

// Makes the complete header again each time, with status, stats and refresh state taken from the
// same moment.
void SessionsListView::updateHeader() {
    ActivitySectionHeaderArguments header = sessionsHeader(model_);
    // The clock picker shows the chosen clock.
    followedHeader_.update(this, std::move(header),
                           QString::number(static_cast<int>(model_.sessionSearch().sessionClock.get())));
}

QWidget* SessionsListView::buildBody(const SessionsBody& body, const QList<ClaudeSession>& visible,
                                     const QList<ScheduledJobRun>& runs) {
    switch (body.kind) {
    case SessionsBody::Kind::searchResults: return buildSearchResults(visible);
    case SessionsBody::Kind::progress: return activityCenteredProgress(body.text, this);
    case SessionsBody::Kind::emptyState: return activityEmptyState(ActivitySection::sessions, body.text, this);
    case SessionsBody::Kind::list: break;
    }
    // Runs that are not to be shown are passed on as an empty list, so buildRows needs no flag and
    // only checks whether there are any.
    return buildRows(visible, body.showsJobRuns ? runs : QList<ScheduledJobRun>());
}

// Uses the same inputs to sessionsSearchResults as drawnBodyKey, so the key describes what is
// built here. Progress and empty states return early; only real hits get a scrolling list.
QWidget* SessionsListView::buildSearchResults(const QList<ClaudeSession>& visible) {
    const SessionSearchState& search = model_.sessionSearch();
    const SessionsSearchResults results = sessionsSearchResults(
        search.sessionSearching.get(), search.sessionSearchHits.get().isEmpty(), search.sessionSearchError.get());
    if (results.kind == SessionsSearchResults::Kind::progress) return activityCenteredProgress(results.text, this);
    if (results.kind == SessionsSearchResults::Kind::emptyState)
        return activityEmptyState(ActivitySection::sessions, results.text, this);
    const QList<SessionSearchHit> hits = search.visibleSessionSearchHits();
    const SessionRowContext context = rowContext(visible, hits);
    auto* content = new QWidget;
    kivMarkAccessibleList(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 0, 22, 22);
    column->setSpacing(0);
    for (const SessionSearchHit& hit : hits) {
        auto* row = new SessionRowView(hit.session, sessionRowItems(hit.session, hit.snippet, hit.matchLabel(), context),
                                       content);
        // The session is copied into the handler because the list of hits is local and gone by the
        // time of a click.
        connect(row, &SessionRowView::clicked, this, [this, session = hit.session] { openSessionRow(host_, session); });
        column->addWidget(row);
    }
    // The stretch takes up the spare height, so a few rows stay together at the top.
    column->addStretch(1);
    return sessionsScroll(content, this);
}

// Used for the key and for the widgets alike, so both judge look-alike titles against the same
// sessions and hits.
SessionRowContext SessionsListView::rowContext(const QList<ClaudeSession>& visible,
                                               const QList<SessionSearchHit>& hits) const {
    SessionRowContext context;
    context.ambiguousTitles = ambiguousSessionTitles(visible, hits);
    context.clock = model_.sessionSearch().sessionClock.get();
    context.now = model_.clock().now();
    return context;
}

QWidget* SessionsListView::buildRows(const QList<ClaudeSession>& visible, const QList<ScheduledJobRun>& runs) {
    const SessionRowContext context = rowContext(visible, model_.sessionSearch().visibleSessionSearchHits());
    auto* content = new QWidget;
    kivMarkAccessibleList(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 0, 22, 22);
    column->setSpacing(6);
    for (const ClaudeSession& session : visible) {
        // List rows have no search behind them, so the snippet is empty and there is no match
        // label.
        auto* row = new SessionRowView(session, sessionRowItems(session, QString(), std::nullopt, context), content);
        connect(row, &SessionRowView::clicked, this, [this, session] { openSessionRow(host_, session); });
        column->addWidget(row);
    }
    // Placed in the same column as the rows, so the job runs scroll along with the sessions.
    if (!runs.isEmpty()) column->addWidget(jobRunsSection(runs, content));
    column->addStretch(1);
    return sessionsScroll(content, this);
}

// Adds a caption and one row per run, in the order the source gives them. The caller leaves the
// section out when there are no runs, so the caption never stands alone.
QWidget* SessionsListView::jobRunsSection(const QList<ScheduledJobRun>& runs, QWidget* parent) {
    auto* section = new QWidget(parent);
    kivMarkAccessibleList(section);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 14, 0, 0);
    column->setSpacing(6);
    auto* caption = new SessionsText(QStringLiteral("SCHEDULED JOBS TODAY"), KivType::mono(9.5, W::semibold),
                                     sessionsSecondaryColor(), section);
    caption->setLetterSpacing(1.2);
    caption->setContentsMargins(0, 0, 0, 2);
    column->addWidget(caption);
    for (const ScheduledJobRun& run : runs) {
        auto* row = new JobRunRowView(run, jobRunRowItems(run), section);
        connect(row, &JobRunRowView::clicked, this, [this, run] {
            // Not every run can be turned into a session; a click on one that cannot does nothing.
            if (const auto session = pet_session_rows::fromJobRun(run)) openSessionRow(host_, *session);
        });
        column->addWidget(row);
    }
    return section;
}

// Finds the rows by type anywhere inside the body, so during a search these are the hits. The list
// is empty before the first body and while a placeholder is shown.
QList<SessionRowView*> SessionsListView::rows() const {
    return body_ ? body_->findChildren<SessionRowView*>() : QList<SessionRowView*>();
}

// Empty as well during a search and under the pinned clock, where no job runs are built.
QList<JobRunRowView*> SessionsListView::jobRunRows() const {
    return body_ ? body_->findChildren<JobRunRowView*>() : QList<JobRunRowView*>();
}
