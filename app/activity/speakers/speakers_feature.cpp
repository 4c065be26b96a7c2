/*
 * Connects the speaker review, the review inbox, the voice directory and the held voices to the
 * activity window. The window passes operations to perform() and asks the other methods for route
 * flags, facts, panes and sheets, which are answered from the models and the window state at the
 * time of the call. attach() stores the host and turns model changes into windowStateChanged()
 * calls, so it has to come before changes can reach the window. The voice pane also follows the
 * voices model on its own and replaces its content when the record changes.
 */
#include "activity/speakers/speakers_feature.h"

#include <QVBoxLayout>

#include "activity/activity_window_host.h"
#include "activity/speakers/held/held_history_sheet.h"
#include "activity/speakers/held/held_result_sheet.h"
#include "activity/speakers/held/held_review_sheet.h"
#include "activity/speakers/speaker_review_pane.h"
#include "activity/speakers/speakers_section_body.h"
#include "activity/speakers/voice_detail_pane.h"
#include "controller/controller_model.h"
#include "controller/voices/held_voice_state.h"
#include "controller/core/model_follower.h"

namespace {

// Returns a copy of the first record whose name matches exactly, so a caller can keep it and
// compare it after a reload. No selection and a name that is no longer listed both give an empty
// result.
std::optional<VoiceDirectoryPerson> speakersSelectedVoice(ControllerModel& model, const std::optional<QString>& name) {
    if (!name) return std::nullopt;
    for (const VoiceDirectoryPerson& person : model.voices().voiceDirectory.get())
        if (person.name == *name) return person;
    return std::nullopt;
}

// Holds the selected voice's pane and builds it again whenever a directory load changes that
// voice's record or the server's history route, so the pane always shows the fresh record.
class SpeakersVoiceDetail final : public QWidget {
public:
    // The follower handles later changes; the direct rebuild() fills the layout with the first
    // pane.
    SpeakersVoiceDetail(ControllerModel& model, ActivityWindowHost& host) : model_(model), host_(host) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        new ModelFollower(this, {&model.voices()}, [this] { rebuild(); });
        rebuild();
    }

private:
    // Does nothing while the record and the route both equal what is shown, so unrelated changes
    // of the voices model keep the pane and whatever state it holds. If the route goes from
    // unknown to true for the same record, a new pane is built.
    void rebuild() {
        const std::optional<VoiceDirectoryPerson> voice = speakersSelectedVoice(model_, host_.windowState().selectedVoiceName);
        const std::optional<bool> route = model_.voices().voiceDirectoryRouteAvailable.get();
        // A voice that a reload dropped leaves the window's route to take the pane away.
        if (!voice || (pane_ && voice == shown_ && route == shownRoute_)) return;
        shown_ = voice;
        shownRoute_ = route;
        ActivityWindowHost* window = &host_;
        // Captures the window and a copy of the name instead of this widget or its record, since
        // the transition leads away from the voice. The state is set first, so the transition
        // already finds the session selected and the voice deselected, with its name kept as the
        // parent.
        auto* pane = new VoiceDetailPane(*voice, route, [window, name = voice->name](const QString& sessionId) {
            ActivityWindowState& state = window->windowState();
            state.voiceParentName = name;
            state.selectedVoiceName.reset();
            state.selectedSpeakerSessionID = sessionId;
            window->runTransition({{activityCall(ActivityOperation::openSpeakerReview, sessionId)}, false, {}});
        }, this);
        // replaceWidget() hands back the old layout item, which the caller must delete; the old
        // pane itself stays a child of this widget. It is hidden at once and deleted later, in
        // case the change came from one of its own signals.
        if (pane_) {
            delete layout()->replaceWidget(pane_, pane);
            pane_->hide();
            pane_->deleteLater();
        } else {
            layout()->addWidget(pane);
        }
        pane_ = pane;
    }

    ControllerModel& model_;
    ActivityWindowHost& host_;
    QWidget* pane_ = nullptr;
    std::optional<VoiceDirectoryPerson> shown_;
    std::optional<bool> shownRoute_;
};

}  // namespace

// watcher_ is the context object of the connections made in attach(), so they end when it is
// destroyed with the feature.
SpeakersFeature::SpeakersFeature(ControllerModel& model)
    : model_(model), peek_(model.timers(), model.reviewInbox()), watcher_(std::make_unique<QObject>()) {}

SpeakersFeature::~SpeakersFeature() = default;

// The lambda captures nothing, so the factory depends on no existing feature.
ActivityFeatureFactory SpeakersFeature::factory() {
    return [](ControllerModel& model) { return std::make_unique<SpeakersFeature>(model); };
}

// The connections keep a reference to the host and host_ its address, so the host must outlive
// this feature.
void SpeakersFeature::attach(ActivityWindowHost& host) {
    host_ = &host;
    // A reload can drop the selected voice, and opening or closing a review moves the route and
    // the breadcrumb.
    const auto redraw = [&host] { host.windowStateChanged(); };
    QObject::connect(&model_.voices(), &ModelState::changed, watcher_.get(), redraw);
    QObject::connect(&model_.speakerReview(), &ModelState::changed, watcher_.get(), redraw);
    // A preview that arrives or goes away opens or closes the held-naming overlay.
    QObject::connect(&model_.heldVoices(), &ModelState::changed, watcher_.get(), redraw);
}

// selectedVoiceFound turns false once a reload drops the selected voice. SpeakersVoiceDetail keeps
// its old pane in that case and relies on this flag to have it removed.
void SpeakersFeature::fillRouteFlags(const ActivityWindowState& state, ActivityRouteFlags& flags) const {
    flags.selectedVoiceFound = speakersSelectedVoice(model_, state.selectedVoiceName).has_value();
    flags.reviewRouteActive = model_.speakerReview().reviewRouteActive();
}

// Returns true when the operation is handled here; on false, done has not been called. Operations
// that end with finish() report done as soon as the model call returns, which for
// openSpeakerReview does not mean that the review has loaded. The loads and the peek hand done to
// the model instead.
bool SpeakersFeature::perform(const ActivityCall& call, const std::function<void()>& done) {
    const auto finish = [&done] {
        if (done) done();
    };
    switch (call.operation) {
    case ActivityOperation::openSpeakerReview:
        model_.speakerReview().openSpeakerReview(call.argument);
        finish();
        return true;
    case ActivityOperation::closeSpeakerReview:
        model_.speakerReview().closeSpeakerReview();
        finish();
        return true;
    case ActivityOperation::loadReviewableMeetings:
        model_.reviewInbox().loadReviewableMeetings(done);
        return true;
    case ActivityOperation::peekReviewableMeetings:
        model_.reviewInbox().peekReviewableMeetings(done);
        return true;
    case ActivityOperation::loadVoiceDirectory:
        model_.voices().loadVoiceDirectory(false, done);
        return true;
    case ActivityOperation::loadExtAudio:
        model_.heldVoices().loadExtAudio(done);
        return true;
    case ActivityOperation::cancelHeldNamingPreview:
        model_.heldVoices().cancelHeldNamingPreview();
        finish();
        return true;
    case ActivityOperation::undoHeldNaming:
        model_.heldVoices().undoHeldNaming(call.argument);
        finish();
        return true;
    default:
        return false;
    }
}

// An empty result means that the list is not one of this feature's, which differs from false, a
// list with entries.
std::optional<bool> SpeakersFeature::listIsEmpty(ActivityList list) const {
    switch (list) {
    case ActivityList::reviewableMeetings: return model_.reviewInbox().reviewableMeetings->isEmpty();
    case ActivityList::voiceDirectory: return model_.voices().voiceDirectory->isEmpty();
    case ActivityList::extAudioSessions: return model_.heldVoices().extAudioSessions->isEmpty();
    default: return std::nullopt;
    }
}

void SpeakersFeature::fillHomeFacts(ActivityHomeFacts& facts) const {
    facts.voiceDirectory = model_.voices().voiceDirectory->size();
    const SpeakerMeetingCounts meetings = speakersMeetingCounts(model_.reviewInbox());
    facts.speakerMeetings = meetings.meetings;
    facts.meetingsNeedingNames = meetings.needNames;
}

// openReview is left as it was when no review is open, while reviewLoading is set in either case.
void SpeakersFeature::fillDetailFacts(const ActivityWindowState&, ActivityDetailFacts& facts) const {
    const SpeakerReviewState& review = model_.speakerReview();
    if (const std::optional<SpeakerReview>& open = review.openReview.get())
        facts.openReview = ActivityDetailFacts::Titled{open->sessionId, open->title};
    facts.reviewLoading = review.reviewLoading.get();
}

std::optional<QString> SpeakersFeature::nextUnnamedReview(const QString& afterSessionID) const {
    if (const std::optional<ReviewableMeeting> next = model_.reviewInbox().nextUnnamedMeeting(afterSessionID))
        return next->sessionId;
    return std::nullopt;
}

bool SpeakersFeature::heldNamingShowReview() const { return model_.heldVoices().heldNamingShowReview.get(); }

bool SpeakersFeature::heldVoiceBusy() const { return model_.heldVoices().addVoiceBusy.get(); }

// Returns a new sheet without a parent, or null when none is due. The review sheet gets no
// callbacks, as it depends on the model, which attach() watches. The other two depend on window
// flags that no model signal covers, so their callbacks clear the flag and then announce the
// change themselves.
QWidget* SpeakersFeature::heldNamingSheet(ActivityWindowHost& host) {
    // A due review wins over the result, and the result over the history.
    if (heldNamingShowReview()) return new HeldNamingReviewSheet(model_);
    HeldNamingWindowState& flags = host.windowState().heldNaming;
    ActivityWindowHost* window = &host;
    const auto redraw = [window] { window->windowStateChanged(); };
    if (flags.heldNamingResultOpen) {
        auto* sheet = new HeldNamingResultSheet(model_, [window] {
            window->windowState().heldNaming.heldNamingResultOpen = false;
            window->windowStateChanged();
        });
        // The sheet is also the context object, so the connection ends with it.
        QObject::connect(sheet, &HeldNamingResultSheet::confirmationChanged, sheet, redraw);
        return sheet;
    }
    if (flags.heldNamingHistoryOpen) {
        auto* sheet = new HeldNamingHistorySheet(model_, [window] {
            window->windowState().heldNaming.heldNamingHistoryOpen = false;
            window->windowStateChanged();
        });
        QObject::connect(sheet, &HeldNamingHistorySheet::confirmationChanged, sheet, redraw);
        return sheet;
    }
    return nullptr;
}

// Null means that this feature has no pane for the kind. The voice is looked up first because
// SpeakersVoiceDetail would stay blank without a record.
QWidget* SpeakersFeature::detailPane(ActivityContentKind kind, ActivityWindowHost& host) {
    if (kind == ActivityContentKind::speakerReview) return new SpeakerReviewPane(model_, host);
    if (kind != ActivityContentKind::voiceDetail) return nullptr;
    if (!speakersSelectedVoice(model_, host.windowState().selectedVoiceName)) return nullptr;
    return new SpeakersVoiceDetail(model_, host);
}

QWidget* SpeakersFeature::listBody(ActivityWindowHost& host) { return new SpeakersSectionBody(host); }

std::optional<ActivitySectionHeaderArguments> SpeakersFeature::listHeader(ActivityWindowHost& host) {
    return speakersHeader(host);
}

QString SpeakersFeature::windowTaskKey(const ActivityWindowState& state) const {
    return speakerPeekKey(state.section, state.speakerSubview, state.selectedSpeakerSessionID);
}

// The predicate reads the window state when it is called, not the state passed in here, so a peek
// that is no longer wanted can be turned down after the user has moved on. Before attach() the
// window is null and the answer is false.
void SpeakersFeature::restartWindowTask(const ActivityWindowState& state) {
    ActivityWindowHost* window = host_;
    peek_.update(windowTaskKey(state), [window] {
        if (!window) return false;
        const ActivityWindowState& now = window->windowState();
        return speakerPeekWanted(now.section, now.speakerSubview, now.selectedSpeakerSessionID);
    });
}

// Having no default case lets the compiler warn about a subview not handled here; the final return
// covers a value outside the enumeration.
bool SpeakersFeature::listShowsFailure(const ActivityWindowState& state) const {
    switch (state.speakerSubview) {
    // An empty list's explanation, nothing held and nobody enrolled are answers too: only a load
    // that failed counts.
    case SpeakerSubview::meetings: return model_.reviewInbox().meetingsLoadFailed.get();
    case SpeakerSubview::samples: return model_.heldVoices().extAudioLoadFailed.get();
    case SpeakerSubview::voices: return model_.voices().voiceDirectoryLoadFailed.get();
    }
    return false;
}
