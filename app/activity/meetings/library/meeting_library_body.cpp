// The meeting library section's body.
#include "activity/meetings/library/meeting_library_body.h"
#include "activity/meetings/library/meeting_status_pills.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/activity_section_list.h"
#include "activity/meetings/library/meeting_capture_banner.h"
#include "activity/meetings/library/meeting_library_rows.h"
#include "activity/meetings/library/meeting_library_toolbar.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/cards/kiv_confirm.h"
#include "design/cards/kiv_row_card.h"
#include "design/layout/kiv_block_swap.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

// Draws the Meetings section from the model and keeps it in step with it. Model state is condensed
// into a MeetingLibraryFacts value, and the rules functions turn that into a content state, texts
// and header figures. One follower rebuilds the content widget when the key of what it draws
// changes, while a second updates the banner, calendar, toolbar and header in place. Edits of the
// query or domain only schedule a search; its results come back through the model and the same
// followers. The lists work on copies of the meetings or hits taken when they were built.
MeetingLibraryFacts meetingLibraryFacts(ControllerModel& model) {
    const MeetingLibraryState& library = model.meetingLibrary();
    const LibrarySearchState& search = model.librarySearch();
    MeetingLibraryFacts facts;
    facts.queryActive = search.isLibraryQueryActive();
    facts.searching = search.librarySearching.get();
    facts.searchHitsEmpty = search.librarySearchHits.get().isEmpty();
    // Hits left from an earlier query are not counted once the query is inactive.
    facts.visibleSearchHits = facts.queryActive ? search.visibleLibrarySearchHits().size() : 0;
    facts.loading = library.libraryLoading.get();
    facts.error = library.libraryError.get();
    facts.meetingsEmpty = library.libraryMeetings.get().isEmpty();
    facts.visibleMeetings = library.visibleLibraryMeetings().size();
    facts.month = library.libraryMonth.get();
    facts.day = library.libraryDay.get();
    return facts;
}

// The figures come from three places: the visible count from the facts, the stored total from the
// core status, and the days from the library state. Refresh is disabled while a load runs, so a
// second one cannot be started from the header.
ActivitySectionHeaderArguments meetingsHeader(ControllerModel& model) {
    const MeetingLibraryFacts facts = meetingLibraryFacts(model);
    ActivitySectionHeaderArguments header;
    header.section = ActivitySection::meetings;
    header.title = QStringLiteral("Meetings");
    header.detail = meetingsHeaderDetail(facts);
    // The refresh closure is kept by the header, outside this function. The QPointer turns null if
    // the library state is destroyed first, and the press then does nothing.
    QPointer<MeetingLibraryState> library(&model.meetingLibrary());
    header.refresh = [library] {
        if (library) library->loadLibraryMeetings();
    };
    header.refreshDisabled = facts.loading;
    header.stats = meetingsStats(facts, model.core().status.get().meetingLibraryCount,
                                 model.meetingLibrary().libraryDays.get());
    return header;
}

// The widgets are built before the followers because followInPlace uses banner_, calendar_ and
// toolbar_, which have no initial value in the class. A new widget that followInPlace touches must
// likewise be created above the followers. The banner's two callbacks only open confirmations; the
// bulk actions themselves start from there.
MeetingLibraryBody::MeetingLibraryBody(ControllerModel& model, MeetingLibraryParts parts, OpenMeeting onOpen,
                                       QWidget* parent)
    : QWidget(parent), model_(model), parts_(std::move(parts)), onOpen_(std::move(onOpen)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    banner_ = new MeetingCaptureBanner(
        model, [this] { askRecoverAllOrphans(); }, [this] { askSaveAllStranded(); }, this);
    column_->addWidget(banner_);
    auto* library = new QHBoxLayout;
    library->setSpacing(0);
    // Without a calendar factory an empty widget takes its place, so later code can use calendar_
    // without a null check. It gets no fixed width, and paintEvent draws no divider for it.
    calendar_ = parts_.monthCalendar ? parts_.monthCalendar(model, this) : new QWidget(this);
    if (parts_.monthCalendar) calendar_->setFixedWidth(calendarWidth);
    // The Maximum policy stops the calendar from growing past its size hint, so it stays at the
    // top while the list beside it takes the full height.
    calendar_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    library->addWidget(calendar_, 0, Qt::AlignTop);
    listColumn_ = new QVBoxLayout;
    listColumn_->setSpacing(0);
    toolbar_ = new MeetingLibraryToolbar(model, parts_, this);
    listColumn_->addWidget(toolbar_);
    library->addLayout(listColumn_, 1);
    column_->addLayout(library, 1);

    // Every edit of the query schedules a search (the state debounces it and clears an inactive
    // one); a domain change needs a new search only while a query is active, since the month
    // list narrows to the domain by itself.
    seenQuery_ = model.librarySearch().libraryQuery.get();
    // Both seen values are set before the subscriptions below, so a callback that carries the
    // current value counts as no change and schedules no search.
    seenDomain_ = model.meetingLibrary().libraryDomainFilter.get();
    queryFollower_ = model.librarySearch().libraryQuery.follow([this](const QString& query) {
        if (query == seenQuery_) return;
        seenQuery_ = query;
        model_.librarySearch().scheduleLibrarySearch();
    });
    domainFollower_ = model.meetingLibrary().libraryDomainFilter.follow([this](const QString& domain) {
        if (domain == seenDomain_) return;
        seenDomain_ = domain;
        if (model_.librarySearch().isLibraryQueryActive()) model_.librarySearch().scheduleLibrarySearch();
    });
    // The content is built again only when what it draws changed (the rows' pills read the review
    // inbox); the banner, calendar, toolbar and header update in place.
    const std::initializer_list<ModelState*> drawnFrom{
        &model.meetingLibrary(), &model.librarySearch(), &model.captureHealth(), &model.captureActions(),
        &model.core(),           &model.reviewInbox(),   &model.appearance(),    &model.domains(),
        &model.sessionSearch(),  &model.meetingEngine()};
    contentFollower_ = new ModelFollower(this, drawnFrom, [this] { return drawnContentKey(); }, [this] { renderContent(); });
    // This follower has no key, so it also covers changes that leave the content as it is, such as
    // a new header figure. The work it does has to stay light for that reason.
    new ModelFollower(this, drawnFrom, [this] { followInPlace(); });
    // Brings the calendar's visibility, the toolbar and the header in line with the model as it
    // stands now, before any change arrives.
    followInPlace();
}

void MeetingLibraryBody::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. They are not a return to the section and trigger no reload.
    if (event->spontaneous()) return;
    const double now = model_.clock().uptime();
    // The first show finds checkedAt_ empty and asks at once. After an ask at uptime 100, a show
    // at 120 returns early and leaves 100 in place, so a show at 131 is 31 seconds later and asks
    // again.
    if (checkedAt_ && now - *checkedAt_ < recheckAfterSeconds) return;
    checkedAt_ = now;
    model_.captureHealth().loadOrphans(true);
    if (parts_.loadEngineStatus) parts_.loadEngineStatus();
}

// The body draws the divider because the calendar may be shorter than the list: the line starts at
// the calendar's top and runs to the bottom of the body. QRect::right() is left + width - 1, so a
// calendar at x 0 and 264 wide puts it at x 263.
void MeetingLibraryBody::paintEvent(QPaintEvent*) {
    if (calendar_->isHidden() || !parts_.monthCalendar) return;
    QPainter painter(this);
    const QRect beside = calendar_->geometry();
    painter.fillRect(QRect(beside.right(), beside.top(), 1, height() - beside.top()), KivPalette::line.resolved(this));
}

void MeetingLibraryBody::render() {
    contentFollower_->follow();
    followInPlace();
}

// The calendar hides on the same queryActive fact that makes meetingLibraryContent choose the
// search results, so the month view and the results do not stand side by side. Nothing here
// replaces the content widget.
void MeetingLibraryBody::followInPlace() {
    banner_->render();
    calendar_->setVisible(!meetingLibraryFacts(model_).queryActive);
    toolbar_->sync();
    updateHeader();
}

// State and widget come from one snapshot of the facts. content_ must still point at the old
// widget when kivSwapBlock runs, since that is the block being replaced; it takes the new pointer
// only afterwards. shownState_ is what contentState() reports.
void MeetingLibraryBody::renderContent() {
    const MeetingLibraryFacts facts = meetingLibraryFacts(model_);
    const MeetingLibraryContent state = meetingLibraryContent(facts);
    QWidget* content = buildContent(state, facts);
    kivSwapBlock(listColumn_, content_, content, -1, 1);
    content_ = content;
    shownState_ = state;
}

// Follows the same branches as buildContent and lists the values that decide its look, so equal
// keys mean the present widget can stay. A value left out here does not cause a rebuild by itself
// when it changes, so something new drawn in a row needs an entry too.
QString MeetingLibraryBody::drawnContentKey() const {
    const MeetingLibraryFacts facts = meetingLibraryFacts(model_);
    const MeetingLibraryContent state = meetingLibraryContent(facts);
    QStringList key{QString::number(static_cast<int>(state)),
                    QString::number(static_cast<int>(model_.appearance().clockStyle.get()))};
    // Pills count by text and tone, so a pill that only changes its tone still changes the key.
    // Without a statusPills part the rows have no pills and nothing is added.
    const auto addPills = [this, &key](const QString& sessionId) {
        if (!parts_.statusPills) return;
        for (const MeetingStatusPill& pill : meetingRowPills(model_, sessionId))
            key << pill.text << QString::number(static_cast<int>(pill.tone));
    };
    switch (state) {
    case MeetingLibraryContent::searchResults: {
        // Uses the same meetingSearchResults call as buildSearchResults, so the key and the widget
        // agree on whether a spinner, a message or hits are due.
        const LibrarySearchState& search = model_.librarySearch();
        const MeetingSearchResults results = meetingSearchResults(
            search.librarySearching.get(), search.librarySearchHits.get().isEmpty(), search.librarySearchError.get());
        key << QString::number(static_cast<int>(results.kind)) << results.text;
        if (results.kind == MeetingSearchResults::Kind::hits)
            for (const LibrarySearchHit& hit : search.visibleLibrarySearchHits()) {
                // The id comes along with the texts, so two different hits with equal wording
                // still give different keys.
                key << hit.id() << hit.snippet << hit.match << hit.meeting.title;
                addPills(hit.meeting.sessionId);
            }
        break;
    }
    case MeetingLibraryContent::error: key << facts.error.value_or(QString()); break;
    case MeetingLibraryContent::empty: key << meetingLibraryEmptyCopy(facts); break;
    case MeetingLibraryContent::list:
        for (const LibraryMeeting& meeting : model_.meetingLibrary().visibleLibraryMeetings()) {
            // The subtitle is taken in a fixed clock style here. A switch of style already changes
            // the key through the entry at its start, so this one only has to reflect the
            // meeting's own data.
            key << meeting.id() << meeting.title << meeting.subtitle(ClockStyle::twentyFourHour) << meeting.sessionId;
            addPills(meeting.sessionId);
        }
        break;
    // The loading caption is a constant, so the state number alone describes this content.
    case MeetingLibraryContent::loading: break;
    }
    return kivDrawnKey(key);
}

QWidget* MeetingLibraryBody::buildContent(MeetingLibraryContent state, const MeetingLibraryFacts& facts) {
    switch (state) {
    case MeetingLibraryContent::searchResults: return buildSearchResults();
    case MeetingLibraryContent::loading: return activityCenteredProgress(meetingLibraryLoadingCaption(), this);
    // The error state is chosen only when facts.error holds a value, so the dereference relies on
    // state having been derived from these same facts.
    case MeetingLibraryContent::error: return messageBlock(*facts.error);
    case MeetingLibraryContent::empty: return messageBlock(meetingLibraryEmptyCopy(facts));
    case MeetingLibraryContent::list: break;
    }
    // The list calls its row builder later, while scrolling, when the model may already hold other
    // meetings. The captured copy keeps each index valid and matching the count given to the list.
    const QList<LibraryMeeting> meetings = model_.meetingLibrary().visibleLibraryMeetings();
    const ClockStyle clock = model_.appearance().clockStyle.get();
    return new MeetingLazyList(
        meetings.size(),
        [this, meetings, clock](qsizetype index, QWidget* parent) {
            const LibraryMeeting& meeting = meetings.at(index);
            KivRowCard* row = meetingRow(model_, parts_, meeting.title, meeting.subtitle(clock), meeting.sessionId);
            row->setParent(parent);
            // The click comes long after the builder has returned, so the handler holds its own
            // copy of the meeting instead of a reference into the list. With this as the context
            // object, the connection ends with the body.
            connect(row, &KivRowCard::clicked, this, [this, meeting] {
                if (onOpen_) onOpen_(meeting);
            });
            return row;
        },
        this);
}

// Loading and message results take the whole content area; only the hits kind goes on to build a
// list. The hits are copied for the same reason as the month's meetings in buildContent.
QWidget* MeetingLibraryBody::buildSearchResults() {
    const LibrarySearchState& search = model_.librarySearch();
    const MeetingSearchResults results = meetingSearchResults(
        search.librarySearching.get(), search.librarySearchHits.get().isEmpty(), search.librarySearchError.get());
    if (results.kind == MeetingSearchResults::Kind::loading) return activityCenteredProgress(results.text, this);
    if (results.kind == MeetingSearchResults::Kind::message) return messageBlock(results.text);
    const QList<LibrarySearchHit> hits = search.visibleLibrarySearchHits();
    const ClockStyle clock = model_.appearance().clockStyle.get();
    return new MeetingLazyList(
        hits.size(),
        [this, hits, clock](qsizetype index, QWidget* parent) {
            const LibrarySearchHit& hit = hits.at(index);
            KivRowCard* row = meetingHitRow(model_, parts_, hit, clock);
            row->setParent(parent);
            // Only the meeting inside the hit is kept, so a search hit opens through the same
            // callback as a month row.
            connect(row, &KivRowCard::clicked, this, [this, meeting = hit.meeting] {
                if (onOpen_) onOpen_(meeting);
            });
            return row;
        },
        this);
}

// Serves errors, the empty month and searches without a result. The equal stretches above and
// below keep the text in the vertical middle.
QWidget* MeetingLibraryBody::messageBlock(const QString& text) {
    auto* frame = new QWidget(this);
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(30, 30, 30, 30);
    outer->addStretch(1);
    // Texts from the model and the helper are shown verbatim, as plain text.
    auto* message = new SessionsText(text, KivType::body(12), sessionsSecondaryColor(), frame);
    message->setObjectName(QStringLiteral("meetingLibraryMessage"));
    message->setWraps();
    message->setAlignment(Qt::AlignHCenter);
    activityAddCentred(outer, message, 420);
    outer->addStretch(1);
    return frame;
}

KivConfirm* MeetingLibraryBody::confirmation() const { return KivConfirm::on(const_cast<MeetingLibraryBody*>(this)); }

// Nothing is recovered until the confirm action is pressed. That action holds the CaptureActions
// pointer rather than the body, so it depends on the model's object still being there, not on this
// widget.
void MeetingLibraryBody::askRecoverAllOrphans() {
    CaptureActions* actions = &model_.captureActions();
    kivConfirm(this, QStringLiteral("Recover all unsaved captures?"),
               QStringLiteral("Turns each unsaved capture into a meeting, one at a time. Session files are not deleted."),
               {KivConfirmAction::normal(QStringLiteral("Recover all"), [actions] { actions->recoverAllOrphans(); }),
                KivConfirmAction::cancel()})
        ->setPresented(true);
}

// Works like askRecoverAllOrphans, but for captures that are still live, which get finalized.
void MeetingLibraryBody::askSaveAllStranded() {
    CaptureActions* actions = &model_.captureActions();
    kivConfirm(this, QStringLiteral("Save still-live captures as meetings?"),
               QStringLiteral("Finalizes each still-live G2 capture. Session files become meetings; they are not deleted."),
               {KivConfirmAction::normal(QStringLiteral("Save all"), [actions] { actions->saveAllStranded(); }),
                KivConfirmAction::cancel()})
        ->setPresented(true);
}

// The header arguments are made afresh each time, refresh closure included, and moved into
// followedHeader_, so no older figures are carried over.
void MeetingLibraryBody::updateHeader() {
    ActivitySectionHeaderArguments header = meetingsHeader(model_);
    followedHeader_.update(this, std::move(header));
}
