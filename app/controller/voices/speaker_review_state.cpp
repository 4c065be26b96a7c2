// Opening, loading, copying and closing the one speaker review.
#include "controller/voices/speaker_review_state.h"

#include <QPointer>
#include <utility>

namespace {

HelperRequest speakerReviewRequest(const char* subcommand, const QString& sessionId) {
    return HelperRequest(QStringList{QString::fromLatin1(subcommand), QStringLiteral("--session"), sessionId},
                         std::nullopt);
}

}  // namespace

// corrections_ receives *this while this object is still being built. That works because its
// constructor only stores the reference and calls nothing on it.
SpeakerReviewState::SpeakerReviewState(const ControllerServices& services, CoreState& core, ReviewInboxState& inbox,
                                       ReviewVoiceServices& voices, QObject* parent)
    : ModelState(parent),
      services_(services),
      core_(core),
      inbox_(inbox),
      voices_(voices),
      corrections_(*this, services, core, inbox, voices) {
    // A reload after a correction gets a ReviewFetch of its own, not speakerReviewTask_.
    // Cancelling the current task therefore does not reach it, and its answer is turned away by
    // the session check in isCurrent.
    corrections_.refetchReview = [this](const QString& sessionId, std::function<void()> done) {
        fetchReview(sessionId, std::make_shared<ReviewFetch>(), std::move(done));
    };
}

SpeakerReviewState::~SpeakerReviewState() {
    if (speakerReviewTask_) speakerReviewTask_->cancel();
}

// True for a loaded review, one being loaded, or one that failed to load. The error alone is not
// enough, since it lives on the inbox and can be set with no review open; lastReviewSession ties
// it to a meeting.
bool SpeakerReviewState::reviewRouteActive() const {
    return openReview->has_value() || reviewLoading.get() ||
           (inbox_.reviewError->has_value() && lastReviewSession->has_value());
}

// What the earlier meeting left behind is cleared before the new session id is set, and the fetch
// starts last because isCurrent compares its answers with that id.
void SpeakerReviewState::openSpeakerReview(const QString& sessionId) {
    inbox_.persistSpeakerList([&sessionId](SpeakerListMemory& memory) { memory.markOpened(sessionId); });
    if (speakerReviewTask_) speakerReviewTask_->cancel();
    voices_.stopPlayback();
    voices_.clearPlaybackNote();
    corrections_.reset();
    openReview.set(std::nullopt);
    // The write-up of the meeting open before must never show, nor be copied, under this one.
    openContent.set(std::nullopt);
    contentUnavailable.set(std::nullopt);
    lastReviewSession.set(sessionId);
    startReviewTask(sessionId);
}

// Works after a failed load because lastReviewSession is set on opening, not on success. After
// closeSpeakerReview it is empty and this does nothing.
void SpeakerReviewState::retryOpenReview() {
    if (const std::optional<QString> sessionId = lastReviewSession.get()) startReviewTask(*sessionId);
}

// Cancels again although openSpeakerReview already did, because a retry comes here directly.
void SpeakerReviewState::startReviewTask(const QString& sessionId) {
    if (speakerReviewTask_) speakerReviewTask_->cancel();
    speakerReviewTask_ = std::make_shared<ReviewFetch>();
    fetchReview(sessionId, speakerReviewTask_, {});
}

// Both tests are needed: the session id shows that another meeting was opened, while the flag
// tells an old fetch from a newer one of the same meeting after a retry.
bool SpeakerReviewState::isCurrent(const QString& sessionId, const std::shared_ptr<ReviewFetch>& fetch) const {
    return !fetch->cancelled && stillOpen(sessionId);
}

// Starts a chain: speakers, voice profiles if none are loaded, retained audio, then the meeting
// content. Each way out of a step goes through `finish`, so the loading flag is cleared and `done`
// runs on failure too, except when this state itself is gone.
void SpeakerReviewState::fetchReview(const QString& sessionId, const std::shared_ptr<ReviewFetch>& fetch,
                                     std::function<void()> done) {
    reviewLoading.set(true);
    inbox_.reviewError.set(std::nullopt);
    core_.copyNote.set(std::nullopt);
    contentUnavailable.set(std::nullopt);
    // A fetch for a meeting that is no longer open leaves the loading flag to the one that is.
    auto finish = [this, sessionId, done = std::move(done)]() {
        if (stillOpen(sessionId)) reviewLoading.set(false);
        if (done) done();
    };
    const HelperCall call = services_.helper.run(
        speakerReviewRequest("meeting-speakers", sessionId), this,
        [this, sessionId, fetch, finish = std::move(finish)](const HelperResult& result) {
            if (!result.succeeded()) {
                if (isCurrent(sessionId, fetch)) inbox_.reviewError.set(result.error().errorDescription());
                return finish();
            }
            if (!isCurrent(sessionId, fetch)) return finish();
            std::optional<SpeakerReview> review =
                SpeakerReview::decode(result.response().details.value(QStringLiteral("review")));
            if (!review) {
                inbox_.reviewError.set(unreadableReviewText);
                return finish();
            }
            // Shown at once, while audio and content are still on their way; reviewLoading stays
            // true until the chain ends.
            openReview.set(std::move(review));
            continueFetch(sessionId, fetch, finish);
        });
    // loadMeetingContent overwrites this with its own call, so the fetch refers to the latest one.
    fetch->call = WeakHelperCall(call);
    calls_.add(call);
}

void SpeakerReviewState::continueFetch(const QString& sessionId, const std::shared_ptr<ReviewFetch>& fetch,
                                       const std::function<void()>& finish) {
    // The voice loaders answer through their own state, so each step checks that this state and
    // its fetch are still the ones waiting.
    QPointer<SpeakerReviewState> self(this);
    auto afterProfiles = [self, sessionId, fetch, finish]() {
        if (!self) return;
        if (!self->isCurrent(sessionId, fetch)) return finish();
        self->voices_.loadRetainedAudio(sessionId, [self, sessionId, fetch, finish]() {
            if (!self) return;
            if (!self->isCurrent(sessionId, fetch)) return finish();
            self->loadMeetingContent(sessionId, fetch, finish);
        });
    };
    // Profiles already loaded are reused, and the next step then runs directly within this call.
    if (voices_.voiceProfiles().isEmpty())
        voices_.loadVoiceProfiles(afterProfiles);
    else
        afterProfiles();
}

// Leaves either openContent or contentUnavailable set, not both: a failed call or undecodable
// content gives "error", and a reason sent by the server is kept as it is. An outdated answer
// changes neither, but `done` still runs.
void SpeakerReviewState::loadMeetingContent(const QString& sessionId, const std::shared_ptr<ReviewFetch>& fetch,
                                            std::function<void()> done) {
    const HelperCall call = services_.helper.run(
        speakerReviewRequest("meeting-content", sessionId), this,
        [this, sessionId, fetch, done = std::move(done)](const HelperResult& result) {
            if (isCurrent(sessionId, fetch)) {
                if (!result.succeeded()) {
                    openContent.set(std::nullopt);
                    contentUnavailable.set(QStringLiteral("error"));
                } else if (std::optional<QString> reason =
                               result.response().details.value(QStringLiteral("unavailable")).stringValue()) {
                    openContent.set(std::nullopt);
                    contentUnavailable.set(std::move(reason));
                } else {
                    std::optional<MeetingContent> content =
                        MeetingContent::decode(result.response().details.value(QStringLiteral("content")));
                    // Must come before the next line, which moves `content` away.
                    contentUnavailable.set(content ? std::nullopt : std::optional<QString>(QStringLiteral("error")));
                    openContent.set(std::move(content));
                }
            }
            done();
        });
    fetch->call = WeakHelperCall(call);
    calls_.add(call);
}

void SpeakerReviewState::copyMeeting(bool full) {
    const std::optional<MeetingContent>& content = openContent.get();
    if (!content) return;
    const QString& text = full ? content->clipboardFull : content->clipboardSummary;
    const qint64 count = full ? content->fullChars : content->summaryChars;
    if (text.isEmpty()) {
        core_.copyNote.set(QStringLiteral("Nothing to copy"));
        return;
    }
    services_.desktop.clipboard.setPlainText(text);
    // Whole division with a floor of 1: a count of 500 gives 0 and is shown as 1, while 5000 gives
    // 4.
    const qint64 kilobytes = std::max<qint64>(1, count / 1024);
    core_.copyNote.set((full ? QStringLiteral("Copied full meeting (") : QStringLiteral("Copied summary (")) +
                       QString::number(kilobytes) + QStringLiteral(" KB)"));
}

// Also the end of a review that never loaded; in that case no visit is recorded. Emptying
// lastReviewSession leaves a late answer with no open meeting to match.
void SpeakerReviewState::closeSpeakerReview() {
    if (speakerReviewTask_) speakerReviewTask_->cancel();
    speakerReviewTask_.reset();
    // Cleared here because the `finish` of a cancelled fetch leaves the flag alone once its
    // meeting is no longer open.
    reviewLoading.set(false);
    voices_.stopPlayback();
    // Must run before openReview is emptied below, as the voice counts for the visit come from it.
    if (const std::optional<SpeakerReview>& review = openReview.get()) {
        const QString sessionId = review->sessionId;
        const qint64 voiceCount = review->voices.size();
        const qint64 unnamed = review->unnamedVoiceCount();
        inbox_.persistSpeakerList([&](SpeakerListMemory& memory) { memory.recordVisit(sessionId, voiceCount, unnamed); });
    }
    voices_.clearPlaybackNote();
    voices_.forgetRetainedAudio();
    openReview.set(std::nullopt);
    inbox_.reviewError.set(std::nullopt);
    lastReviewSession.set(std::nullopt);
    openContent.set(std::nullopt);
    core_.copyNote.set(std::nullopt);
    contentUnavailable.set(std::nullopt);
    corrections_.reset();
}
