/*
 * Draws the three Speakers subviews and works out the header that goes with them. A pick, a search
 * or a voice order is written to the window state, the meeting filter and order to the review
 * inbox, and the widgets are then set from those two places. Changes in the followed models come
 * back to render() through the ModelFollower; the window state is not among them, so code that
 * changes it calls render() or the host itself. Each render sets the controls and the header anew,
 * but replaces the content widget only when its key differs from the one shown.
 */
#include "activity/speakers/speakers_section_body.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "activity/activity_section_list.h"
#include "activity/activity_window_host.h"
#include "activity/speakers/held/held_voice_card.h"
#include "activity/speakers/held/held_voice_rules.h"
#include "activity/speakers/meetings_to_review_list.h"
#include "activity/speakers/speakers_section_rules.h"
#include "activity/speakers/visible_voices.h"
#include "activity/speakers/voice_directory_list.h"
#include "controller/controller_model.h"
#include "controller/voices/held_voice_state.h"
#include "controller/core/model_follower.h"
#include "design/layout/kiv_block_swap.h"
#include "design/buttons/kiv_button.h"
#include "design/fields/kiv_field.h"
#include "design/look/kiv_palette.h"
#include "design/fields/kiv_search_field.h"
#include "design/look/kiv_type.h"

namespace {

// The bar under the header: the card colour at 0.42 with a hairline along its bottom.
class SpeakersControlBar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), KivPalette::card.resolved(this, 0.42));
        painter.fillRect(QRect(0, height() - 1, width(), 1), KivPalette::line.resolved(this));
    }
};


// Reads the held-voice state into plain values for heldSamplesDetail. Whether the groups are
// usable is decided by held_voice::heldGroupsUsable from the state, samples and embedded values
// together, so all three are filled in before it is asked.
HeldSamplesFacts speakersHeldFacts(HeldVoiceState& held) {
    held_voice::SectionFacts section;
    section.heldGroupsState = held.heldGroupsState.get();
    section.heldGroupsSamples = held.heldGroupsSamples.get();
    section.heldGroupsEmbedded = held.heldGroupsEmbedded.get();
    HeldSamplesFacts facts;
    facts.heldGroupsState = held.heldGroupsState.get();
    facts.extAudioLoadFailed = held.extAudioLoadFailed.get();
    facts.heldGroupsUsable = held_voice::heldGroupsUsable(section);
    facts.heldGroups = held.heldGroups->size();
    facts.heldLoose = held.heldLoose->size();
    facts.extAudioSessions = held.extAudioSessions->size();
    return facts;
}

QString speakersDetail(ControllerModel& model, SpeakerSubview subview) {
    switch (subview) {
    case SpeakerSubview::meetings: return speakerMeetingsDetail(speakersMeetingCounts(model.reviewInbox()));
    case SpeakerSubview::samples: return heldSamplesDetail(speakersHeldFacts(model.heldVoices()));
    case SpeakerSubview::voices:
        return speakerVoicesDetail(model.voices().voiceDirectory.get(), model.voices().voiceDirectoryRouteAvailable.get());
    }
    // Reached only by a value outside the three cases; the header then has an empty detail line.
    return {};
}

const QString speakersVoiceSortHelp = QStringLiteral(
    "Needs attention puts voices with meetings to review first. Lowest confidence puts the weakest profiles with "
    "enough matched speech first.");
const QString speakersMeetingSortHelp =
    QStringLiteral("Needs review first is the naming queue. Newest or oldest reads the list by capture time instead.");

}  // namespace

// Counts in one pass over the loaded meetings. A meeting without a voice tag adds to the total
// alone, so needNames and reviewed together can be less than meetings; a tag other than
// MeetingNeedsNames counts as reviewed. Newness is counted apart from the tag: five meetings, two
// needing names, one reviewed and two untagged, one of these new, give 5, 2, 1 and 1.
SpeakerMeetingCounts speakersMeetingCounts(const ReviewInboxState& inbox) {
    SpeakerMeetingCounts counts;
    for (const ReviewableMeeting& meeting : inbox.reviewableMeetings.get()) {
        ++counts.meetings;
        if (const std::optional<MeetingVoiceTag> tag = inbox.voiceTag(meeting)) {
            if (std::holds_alternative<MeetingNeedsNames>(*tag)) ++counts.needNames;
            else ++counts.reviewed;
        }
        if (inbox.isNewReviewableMeeting(meeting.sessionId)) ++counts.fresh;
    }
    return counts;
}

// Works out the whole header from the current state on each call and keeps nothing. The refresh
// closure it returns runs later and holds a pointer to the host, so the host must outlive the
// header.
ActivitySectionHeaderArguments speakersHeader(ActivityWindowHost& host) {
    ControllerModel& model = host.windowModel();
    const SpeakerSubview subview = host.windowState().speakerSubview;
    const ReviewInboxState& inbox = model.reviewInbox();
    ActivitySectionHeaderArguments header;
    header.section = ActivitySection::speakers;
    header.title = speakerHeaderTitle(subview);
    header.detail = speakersDetail(model, subview);
    header.refreshTitle =
        speakerRefreshTitle(subview, inbox.meetingsRefreshNeeded.get(), inbox.pendingNewMeetingCount.get());
    header.refreshDisabled = speakerRefreshDisabled(
        subview, {inbox.meetingsLoading.get(), model.heldVoices().extAudioLoading.get(),
                  model.voices().voiceDirectoryLoading.get()});
    // Only the meetings list can make Refresh stand out; a refresh it still needs does not mark
    // the button on the other two subviews.
    header.refreshProminent = subview == SpeakerSubview::meetings && inbox.meetingsRefreshNeeded.get();
    ActivityWindowHost* window = &host;
    header.refresh = [window] {
        // The subview is read when the button is pressed; only the directory takes the refresh.
        const SpeakerSubview shown = window->windowState().speakerSubview;
        // The directory is loaded straight through the voice model, while the other subviews run
        // the same load as a tab change, in a transition that carries no calls.
        if (shown == SpeakerSubview::voices) window->windowModel().voices().loadVoiceDirectory(true);
        else window->runTransition({{}, false, activitySpeakerSubviewLoad(shown)});
    };
    return header;
}

SpeakersSectionBody::SpeakersSectionBody(ActivityWindowHost& host, QWidget* parent)
    : QWidget(parent), host_(host), model_(host.windowModel()) {
    setObjectName(QStringLiteral("speakersSectionBody"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    bar_ = buildControlBar();
    column_->addWidget(bar_);
    // One follower covers all four models, so a change in any of them redraws the controls, the
    // content and the header together.
    new ModelFollower(this, {&model_.voices(), &model_.reviewInbox(), &model_.speakerReview(), &model_.heldVoices()},
                      [this] { render(); });
    // No content exists before this first pass, which builds it and gives the controls their
    // texts.
    render();
}

QWidget* SpeakersSectionBody::buildControlBar() {
    auto* bar = new SpeakersControlBar(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 12, 24, 12);
    row->setSpacing(12);
    picker_ = std::make_unique<ActivityTabPicker<SpeakerSubview>>(
        QStringLiteral("Speaker view"), QStringLiteral("speakerSubview-"), bar,
        [this](SpeakerSubview subview) { chooseSubview(subview); });
    row->addWidget(picker_->widget());

    const KivSearchField search = kivSearchField(QStringLiteral("Search voices"), QStringLiteral("Search enrolled voices"));
    searchFrame_ = search.frame;
    searchFrame_->setParent(bar);
    searchFrame_->setMaximumWidth(280);
    search_ = search.query;
    // Each keystroke narrows the list at once; the field has no clear button of its own.
    search.clear->hide();
    search.clear->setEnabled(false);
    // textChanged also fires when renderControls sets the text, and syncing_ keeps that from being
    // taken as typing. The text goes to the window state first because render() reads the search
    // from there.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (syncing_) return;
        host_.windowState().voiceDirectory.voiceSearch = text;
        render();
    });
    row->addWidget(searchFrame_, 1);

    voiceSort_ = new KivButton(QString(), KivQuietButtonStyle{}, bar);
    voiceSort_->setObjectName(QStringLiteral("voiceSortMenu"));
    voiceSort_->setSymbol(QStringLiteral("arrow.up.arrow.down"));
    voiceSort_->setToolTip(speakersVoiceSortHelp);
    connect(voiceSort_, &KivButton::clicked, this, [this] { showSortMenu(true); });
    row->addWidget(voiceSort_);

    hideReviewed_ = new QCheckBox(QStringLiteral("Hide reviewed"), bar);
    hideReviewed_->setFont(KivType::body(11));
    hideReviewed_->setToolTip(QStringLiteral("Keep finished meetings off the list while you work through names."));
    // toggled also fires for setChecked in renderControls, hence the guard. No render() is needed
    // here, since the review inbox is followed.
    connect(hideReviewed_, &QCheckBox::toggled, this, [this](bool hide) {
        if (!syncing_) model_.reviewInbox().setHideReviewed(hide);
    });
    row->addWidget(hideReviewed_);

    meetingSort_ = new KivButton(QString(), KivQuietButtonStyle{}, bar);
    meetingSort_->setObjectName(QStringLiteral("meetingSortMenu"));
    meetingSort_->setSymbol(QStringLiteral("arrow.up.arrow.down"));
    meetingSort_->setToolTip(speakersMeetingSortHelp);
    connect(meetingSort_, &KivButton::clicked, this, [this] { showSortMenu(false); });
    row->addWidget(meetingSort_);
    row->addStretch(1);
    return bar;
}

KivButton* SpeakersSectionBody::subviewButton(SpeakerSubview subview) const {
    return picker_ ? picker_->button(subview) : nullptr;
}

// Switches the subview in a fixed order: window state, held-voice result, redraw, then the
// transition. Picking the shown subview again only redraws, which puts the picker back in step;
// the selections stay and no load starts.
void SpeakersSectionBody::chooseSubview(SpeakerSubview subview) {
    ActivityWindowState& state = host_.windowState();
    if (state.speakerSubview == subview) {
        render();
        return;
    }
    // Stored before the held-voice model is touched: that model is followed, so a redraw it sets
    // off has to find the new subview and the cleared selections.
    state.speakerSubview = subview;
    state.selectedVoiceName.reset();
    state.selectedSpeakerSessionID.reset();
    // The outcome of a held-voice action belongs to the tab it was taken on.
    model_.heldVoices().addVoiceResult.set(std::nullopt);
    // Shows the new tab before the transition is started, so the switch does not wait for the
    // load.
    render();
    // The load runs on even when the subview changes again before it ends.
    host_.runTransition({{activityCall(ActivityOperation::closeSpeakerReview)}, false, activitySpeakerSubviewLoad(subview)});
}

// Builds the menu afresh each time, so the checked entry is the order in force now. The menu lives
// on the stack and exec() returns only once it has closed, which keeps the actions and their group
// alive while a choice is made.
void SpeakersSectionBody::showSortMenu(bool voices) {
    QMenu menu(this);
    menu.setTitle(voices ? QStringLiteral("Sort voices") : QStringLiteral("Sort meetings"));
    menu.addSection(menu.title());
    auto* group = new QActionGroup(&menu);
    if (voices) {
        for (VoiceDirectorySort sort : allTabCases<VoiceDirectorySort>()) {
            QAction* action = menu.addAction(tabTitle(sort));
            action->setCheckable(true);
            action->setChecked(host_.windowState().voiceDirectory.voiceSort == sort);
            group->addAction(action);
            // The voice order is window state, which the follower does not watch, so the choice
            // has to redraw by itself. The meeting order below belongs to the review inbox and
            // comes back through the follower.
            connect(action, &QAction::triggered, this, [this, sort] {
                host_.windowState().voiceDirectory.voiceSort = sort;
                render();
            });
        }
    } else {
        for (MeetingReviewSort sort : meeting_review_sort::allCases) {
            QAction* action = menu.addAction(meeting_review_sort::title(sort));
            action->setCheckable(true);
            action->setChecked(model_.reviewInbox().meetingReviewSort.get() == sort);
            group->addAction(action);
            connect(action, &QAction::triggered, this, [this, sort] { model_.reviewInbox().setMeetingReviewSort(sort); });
        }
    }
    KivButton* anchor = voices ? voiceSort_ : meetingSort_;
    // Opens the menu at the lower left corner of the button that was pressed.
    menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void SpeakersSectionBody::render() {
    renderControls();
    renderContent();
    updateHeader();
}

// Copies the state into the controls. syncing_ is raised throughout, because setting the search
// text or the check box sends the same signals as a user's change and would write back and render
// again. The samples subview shows the picker alone.
void SpeakersSectionBody::renderControls() {
    const ActivityWindowState& state = host_.windowState();
    const SpeakerSubview subview = state.speakerSubview;
    syncing_ = true;
    picker_->showChosen(subview);
    const bool voices = subview == SpeakerSubview::voices;
    const bool meetings = subview == SpeakerSubview::meetings;
    searchFrame_->setVisible(voices);
    voiceSort_->setVisible(voices);
    hideReviewed_->setVisible(meetings);
    meetingSort_->setVisible(meetings);
    // setText moves the cursor to the end, so it is skipped when the texts agree. A letter typed
    // in the middle of the search is already in the state when this runs, and the cursor stays
    // put.
    if (search_->text() != state.voiceDirectory.voiceSearch) search_->setText(state.voiceDirectory.voiceSearch);
    voiceSort_->setText(tabTitle(state.voiceDirectory.voiceSort));
    hideReviewed_->setChecked(model_.reviewInbox().hideReviewedMeetings.get());
    meetingSort_->setText(meeting_review_sort::title(model_.reviewInbox().meetingReviewSort.get()));
    syncing_ = false;
}

// Replaces the content only when its key changes, then hands the directory table its current rows.
// Search and order are not part of the key, so typing narrows the same table instead of building a
// new one on each letter.
void SpeakersSectionBody::renderContent() {
    const ActivityWindowState& state = host_.windowState();
    const VoiceState& voices = model_.voices();
    QString key = tabRawValue(state.speakerSubview);
    voice_directory::ListState listState = voice_directory::ListState::list;
    voice_directory::EmptyState empty;
    if (state.speakerSubview == SpeakerSubview::voices) {
        listState = voice_directory::listState(voices.voiceDirectoryLoading.get(), voices.voiceDirectory->isEmpty());
        empty = voice_directory::emptyState(voices.voiceDirectoryLoadFailed.get(), voices.voiceDirectoryError.get());
        key += QString::number(int(listState));
        // The words shown belong to the key, so an empty list whose message changes, for example
        // after a failed load, gets a new widget.
        if (listState == voice_directory::ListState::empty) key += empty.title + empty.text;
    }
    if (shownContent_.changed(key) || !content_) {
        QWidget* built = nullptr;
        // Cleared before the switch, so that the show() below cannot reach a table that has been
        // swapped out; only the list case sets it again.
        directory_ = nullptr;
        switch (state.speakerSubview) {
        case SpeakerSubview::meetings:
            built = new MeetingsToReviewList(model_, [this](const QString& sessionId) { openMeeting(sessionId); }, this);
            break;
        case SpeakerSubview::samples:
            // The card follows the held-voice state by itself; the subview keeps the one card.
            built = new HeldVoiceCard(host_, this);
            break;
        case SpeakerSubview::voices:
            if (listState == voice_directory::ListState::loading) {
                built = activityCenteredProgress(voice_directory::loadingCaption, this);
            } else if (listState == voice_directory::ListState::empty) {
                // The flag is copied into the closure because the empty state is a local of this
                // call. After a failed load the button loads the directory again; otherwise it
                // leads to the held samples.
                built = voiceDirectoryEmptyState(empty, [this, failed = empty.failed] {
                    if (failed) model_.voices().loadVoiceDirectory(true);
                    else chooseSubview(SpeakerSubview::samples);
                }, this);
            } else {
                directory_ = new VoiceDirectoryList([this](const QString& name) { openVoice(name); },
                                                    [this] {
                                                        // Clears the stored search, not the field; the
                                                        // render that follows empties the field under
                                                        // syncing_.
                                                        host_.windowState().voiceDirectory.voiceSearch.clear();
                                                        render();
                                                    },
                                                    this);
                built = directory_;
            }
            break;
        }
        // The swap needs the old widget, so content_ is moved to the new one only afterwards.
        kivSwapBlock(column_, content_, built, -1, 1);
        content_ = built;
    }
    // Runs on every render, also when the table was kept, since this is how new voices, search
    // text, order and notices reach it.
    if (directory_) {
        const std::optional<bool> route = voices.voiceDirectoryRouteAvailable.get();
        directory_->show(VoiceDirectoryList::Look{
            visibleVoices(voices.voiceDirectory.get(), state.voiceDirectory.voiceSearch, state.voiceDirectory.voiceSort),
            voice_directory::historyAvailable(route),
            voice_directory::notices(voices.voiceDirectoryError.get(), route, voices.voiceDirectoryUnresolvedMeetings.get(),
                                     voices.voiceDirectoryUnresolvedSegments.get()),
            state.voiceDirectory.voiceSearch});
    }
}

void SpeakersSectionBody::updateHeader() {
    ActivitySectionHeaderArguments header = speakersHeader(host_);
    followedHeader_.update(this, std::move(header));
}

// Only records the name and tells the host; no load is started from here.
void SpeakersSectionBody::openVoice(const QString& name) {
    host_.windowState().selectedVoiceName = name;
    host_.windowStateChanged();
}

// Sets the selection before the transition that opens the review, and drops voiceParentName so
// that one left from earlier does not stay with this meeting.
void SpeakersSectionBody::openMeeting(const QString& sessionId) {
    ActivityWindowState& state = host_.windowState();
    state.voiceParentName.reset();
    state.selectedSpeakerSessionID = sessionId;
    host_.runTransition({{activityCall(ActivityOperation::openSpeakerReview, sessionId)}, false, {}});
}
