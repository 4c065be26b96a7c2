/*
 * Shows the reviewable meetings as a lazily built list, or a loading or empty view in its place. A
 * follower on the inbox and the appearance compares the drawn key and calls render when it
 * differs, and render swaps the whole content block. The scroll place is kept across a reload,
 * when the rows give way to the loading view and then return. Rows look up their pills in the
 * inbox when they are built, so the key has to cover those values too.
 */
#include "activity/speakers/meetings_to_review_list.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/meetings/library/meeting_library_rows.h"
#include "activity/meetings/library/meeting_status_pills.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/layout/kiv_block_swap.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

SpeakerMeetingRow::SpeakerMeetingRow(ControllerModel& model, const ReviewableMeeting& meeting, ClockStyle clock,
                                     QWidget* parent)
    : SpeakersPlainRow(46, parent) {
    setObjectName(QStringLiteral("speakerMeetingRow"));
    setAccessibleName(meeting.title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 13, 0, 13);
    row->setSpacing(13);
    row->addWidget(new ActivitySectionGlyphView(ActivitySection::speakers, false, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new SessionsText(meeting.title, KivType::body(12.5, KivType::Weight::medium), sessionsPrimaryColor(), this);
    title->setCut(SessionsText::Cut::end);
    texts->addWidget(title);
    texts->addWidget(new SessionsText(meeting.dateLine(clock), KivType::mono(10.5), sessionsSecondaryColor(), this));
    texts->addWidget(new SessionsText(meeting.countsSummary(), KivType::body(10.5), sessionsTertiaryColor(), this));
    row->addLayout(texts, 1);
    const ReviewInboxState& inbox = model.reviewInbox();
    row->addWidget(new MeetingStatusPills(inbox.isNewReviewableMeeting(meeting.sessionId), inbox.voiceTag(meeting), this));
    row->addWidget(new KivSymbolView(QStringLiteral("chevron.right"), 10, this));
    letPointerThrough();
}

MeetingsToReviewList::MeetingsToReviewList(ControllerModel& model, std::function<void(const QString&)> onOpen,
                                           QWidget* parent)
    : QWidget(parent), model_(model), onOpen_(std::move(onOpen)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    new ModelFollower(this, {&model.reviewInbox(), &model.appearance()}, [this] { return drawnKey(); },
                      [this] { render(); });
}

// A value that a row draws but this key lacks would leave the old row on screen after a change, so
// anything added to SpeakerMeetingRow from the model belongs here as well.
QString MeetingsToReviewList::drawnKey() const {
    const MeetingsListContent content = meetingsListContent(model_.reviewInbox());
    const ClockStyle clock = model_.appearance().clockStyle.get();
    QStringList key{QString::number(int(content.kind)), content.text, QString::number(int(clock))};
    if (content.kind == MeetingsListContent::Kind::rows) {
        const ReviewInboxState& inbox = model_.reviewInbox();
        for (const ReviewableMeeting& meeting : inbox.visibleReviewableMeetings()) {
            // The tag adds two entries: its variant index, or -1 without a tag, and the count for
            // MeetingNeedsNames. Three missing names add "3" and any other case an empty string,
            // so going from 3 to 2 redraws the list although the index stays the same.
            const std::optional<MeetingVoiceTag> tag = inbox.voiceTag(meeting);
            key << meeting.sessionId << meeting.title << meeting.dateLine(clock) << meeting.countsSummary()
                << QString::number(inbox.isNewReviewableMeeting(meeting.sessionId))
                << QString::number(tag ? int(tag->index()) : -1)
                << (tag && std::holds_alternative<MeetingNeedsNames>(*tag)
                        ? QString::number(std::get<MeetingNeedsNames>(*tag).count)
                        : QString());
        }
    }
    return kivDrawnKey(key);
}

void MeetingsToReviewList::render() {
    const MeetingsListContent content = meetingsListContent(model_.reviewInbox());
    QWidget* built = nullptr;
    switch (content.kind) {
    case MeetingsListContent::Kind::loading: built = activityCenteredProgress(content.text, this); break;
    case MeetingsListContent::Kind::empty: built = activityEmptyState(ActivitySection::speakers, content.text, this); break;
    case MeetingsListContent::Kind::rows: built = buildRows(); break;
    }
    // Worked out before the swap, because shown_ and content_ still describe the outgoing view
    // here and are overwritten below.
    const bool rowsGo = content_ && shown_.kind == MeetingsListContent::Kind::rows;
    // The place has to be read while the old rows are still in the column.
    if (rowsGo && content.kind == MeetingsListContent::Kind::loading) rowsPlace_ = KivPlace::take(content_);
    kivSwapBlock(column_, content_, built, -1, 1);
    content_ = built;
    // Only rows that follow another view take the kept place. In rows, loading, rows, the first
    // change stores it and the second restores it here.
    if (content.kind == MeetingsListContent::Kind::rows && !rowsGo) rowsPlace_.restore(built);
    // A further loading view keeps the stored place, while rows or an empty state end the reload
    // and discard it, so it can't be applied to a later, unrelated list.
    if (content.kind != MeetingsListContent::Kind::loading) rowsPlace_ = {};
    shown_ = content;
}

QWidget* MeetingsToReviewList::buildRows() {
    const QList<ReviewableMeeting> meetings = model_.reviewInbox().visibleReviewableMeetings();
    const ClockStyle clock = model_.appearance().clockStyle.get();
    // The builder holds its own copies of the meetings and the clock, so an index stays valid for
    // rows built later, even if the inbox has changed by then. A change that shows leads to a new
    // list through drawnKey.
    auto* list = new MeetingLazyList(
        meetings.size(),
        [this, meetings, clock](qsizetype index, QWidget* parent) {
            auto* row = new SpeakerMeetingRow(model_, meetings.at(index), clock, parent);
            // The session id is copied into the handler, which therefore depends on neither the
            // list's copy nor the index.
            connect(row, &QAbstractButton::clicked, this, [this, sessionId = meetings.at(index).sessionId] {
                if (onOpen_) onOpen_(sessionId);
            });
            return static_cast<QWidget*>(row);
        },
        this);
    list->setObjectName(QStringLiteral("speakerMeetingsList"));
    return list;
}
