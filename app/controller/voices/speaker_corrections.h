#pragma once
// The corrections made in an open speaker review: renames, folds, removals and confirmations, each
// previewed by the server, kept as the pending correction of the meeting it was previewed on, and
// applied only to that meeting. What they show lives on the review state that composes them; the
// fetch of the review after a change goes through the hook that state sets. Main thread only.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/helper_call_group.h"
#include "controller/voices/review_inbox_state.h"
#include "controller/voices/review_voice_services.h"
#include "models/json/helper_response.h"
#include "models/voices/pending_correction.h"
#include "models/voices/speaker_review.h"

class SpeakerReviewState;

class SpeakerCorrections final {
public:
    SpeakerCorrections(SpeakerReviewState& review, const ControllerServices& services, CoreState& core,
                       ReviewInboxState& inbox, ReviewVoiceServices& voices)
        : review_(review), services_(services), core_(core), inbox_(inbox), voices_(voices) {}
    SpeakerCorrections(const SpeakerCorrections&) = delete;
    SpeakerCorrections& operator=(const SpeakerCorrections&) = delete;

    // Fetches the open meeting's review again, then runs `done`.
    std::function<void(const QString& sessionId, std::function<void()> done)> refetchReview;

    // Dry runs, each becoming the pending correction the review pane shows as a card.
    void previewRename(const QString& from, const QString& to, CorrectionScope scope, bool isNameAssignment);
    void previewDeattribution(const QString& from);
    // Confirms the voice's current name for this meeting in one step.
    void confirmVoice(const QString& label);
    // Applies the correction, or dismisses it when it is refused and not forced.
    void confirmCorrection(const PendingCorrection& correction, bool force);
    void cancelCorrection();
    // No card, no voice being named and this meeting's scope, as a review opens or closes.
    void reset();

private:
    // The open review when corrections may change it; otherwise says why and gives nothing.
    std::optional<SpeakerReview> editableReview();
    void beginCorrection();
    void endCorrection();
    void endApply();
    void runCorrection(const QStringList& arguments, std::function<void(const HelperResult&)> completion);
    // A preview's answer becomes the pending correction of the review it was made on while that
    // review is open; a failure clears the pending one and says `failure` and the helper's words.
    void settleCorrectionPreview(const HelperResult& result, const QString& sessionId, const QString& recordId,
                                 const std::function<PendingCorrection(const HelperResponse&)>& pending,
                                 const QString& failure);
    void finishAppliedCorrection(const PendingCorrection& correction, const HelperResponse& response);
    // Reloads the review when its meeting is still open, then the voice directory.
    void reloadAfterChange(const QString& sessionId, std::function<void()> done);

    static PendingCorrection correction(const QString& from, const std::optional<QString>& to, CorrectionScope scope,
                                        const HelperResponse& response, bool isNameAssignment, bool createsProfile);

    SpeakerReviewState& review_;
    const ControllerServices& services_;
    CoreState& core_;
    ReviewInboxState& inbox_;
    ReviewVoiceServices& voices_;
    int runningCorrections_ = 0;
    HelperCallGroup calls_;
};
