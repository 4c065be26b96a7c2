#pragma once
// The one speaker review that can be open at a time and the corrections made in it. Every
// asynchronous step remembers the meeting it was started for and applies its result only while
// that meeting is still the open one (lastReviewSession) and its fetch was not replaced; a
// correction belongs to the meeting it was previewed on and is never applied to another.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"
#include "controller/voices/review_inbox_state.h"
#include "controller/voices/review_voice_services.h"
#include "controller/voices/speaker_corrections.h"
#include "models/json/helper_response.h"
#include "models/meetings/meeting_content.h"
#include "models/voices/pending_correction.h"
#include "models/voices/reviewable_meeting.h"
#include "models/voices/speaker_review.h"

class SpeakerReviewState final : public ModelState {
public:
    static inline const QString unreadableReviewText =
        QStringLiteral("The server returned a review this build cannot read.");
    static inline const QString readOnlyMeetingText =
        QStringLiteral("This meeting comes from a read-only library. New Kiv meetings remain editable.");

    SpeakerReviewState(const ControllerServices& services, CoreState& core, ReviewInboxState& inbox,
                       ReviewVoiceServices& voices, QObject* parent = nullptr);
    ~SpeakerReviewState() override;

    Published<std::optional<SpeakerReview>> openReview{*this, std::nullopt};
    Published<std::optional<MeetingContent>> openContent{*this, std::nullopt};
    // Why the write-up is missing: the helper's reason ("route_absent") or "error".
    Published<std::optional<QString>> contentUnavailable{*this, std::nullopt};
    Published<bool> reviewLoading{*this, false};
    // The meeting being opened or shown; every late result is checked against it.
    Published<std::optional<QString>> lastReviewSession{*this, std::nullopt};

    Published<CorrectionScope> correctionScope{*this, CorrectionScope::thisMeeting};
    // The label of the voice whose naming controls are open.
    Published<std::optional<QString>> namingVoice{*this, std::nullopt};
    Published<std::optional<PendingCorrection>> pendingCorrection{*this, std::nullopt};
    // Set while any correction runs; overlapping ones keep it set until the last ends.
    Published<bool> mergeInFlight{*this, false};
    // The correction being applied, from its Save until its outcome and reloads are in: its card
    // cannot be dropped meanwhile, since the change still happens.
    Published<std::optional<PendingCorrection>> applyingCorrection{*this, std::nullopt};

    bool reviewRouteActive() const;

    void openSpeakerReview(const ReviewableMeeting& meeting) { openSpeakerReview(meeting.sessionId); }
    void openSpeakerReview(const QString& sessionId);
    void retryOpenReview();
    void closeSpeakerReview();
    void copyMeeting(bool full);

    // The meeting is the one being opened or shown.
    bool stillOpen(const QString& sessionId) const { return lastReviewSession.get() == sessionId; }

    // Dry runs, each becoming the pending correction the review pane shows as a card.
    void previewRename(const QString& from, const QString& to, CorrectionScope scope, bool isNameAssignment = false) {
        corrections_.previewRename(from, to, scope, isNameAssignment);
    }
    void previewDeattribution(const QString& from) { corrections_.previewDeattribution(from); }
    // Confirms the voice's current name for this meeting in one step.
    void confirmVoice(const QString& label) { corrections_.confirmVoice(label); }
    // Applies the correction, or dismisses it when it is refused and not forced.
    void confirmCorrection(const PendingCorrection& correction, bool force = false) {
        corrections_.confirmCorrection(correction, force);
    }
    void forceCorrection(const PendingCorrection& correction) { confirmCorrection(correction, true); }
    void cancelCorrection() { corrections_.cancelCorrection(); }

private:
    // One fetch of a review and its chained loads. Replacing or closing the review cancels it,
    // which stops its running helper and keeps every later answer of it out of the state.
    struct ReviewFetch {
        bool cancelled = false;
        // The fetch's completions hold the fetch, so it holds its call weakly.
        WeakHelperCall call;

        void cancel() {
            cancelled = true;
            call.cancel();
        }
    };

    void startReviewTask(const QString& sessionId);
    void fetchReview(const QString& sessionId, const std::shared_ptr<ReviewFetch>& fetch, std::function<void()> done);
    void continueFetch(const QString& sessionId, const std::shared_ptr<ReviewFetch>& fetch,
                       const std::function<void()>& finish);
    void loadMeetingContent(const QString& sessionId, const std::shared_ptr<ReviewFetch>& fetch,
                            std::function<void()> done);
    bool isCurrent(const QString& sessionId, const std::shared_ptr<ReviewFetch>& fetch) const;

    const ControllerServices& services_;
    CoreState& core_;
    ReviewInboxState& inbox_;
    ReviewVoiceServices& voices_;
    std::shared_ptr<ReviewFetch> speakerReviewTask_;
    HelperCallGroup calls_;
    SpeakerCorrections corrections_;
};
