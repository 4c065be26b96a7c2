#pragma once
// The speaker review inbox: the recent meetings whose speakers can be reviewed, the memory of what
// the user has seen and reviewed (kept in the preferences after every change), the user's filter
// and order, the explanation of an empty list, and the peek that notices new recordings while the
// list is on screen. Opening and closing a review change the memory through persistSpeakerList
// and report through reviewError, the one error text of the speaker review area.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"
#include "models/voices/reviewable_meeting.h"
#include "models/voices/speaker_list_memory.h"

class ReviewInboxState final : public ModelState {
public:
    static inline const QString hideReviewedKey = QStringLiteral("kiv.speakerHideReviewed");
    static inline const QString meetingSortKey = QStringLiteral("kiv.speakerMeetingSort");
    static inline const QString noVoicesEnrolledText = QStringLiteral(
        "No voices are enrolled yet, so every speaker is recorded as Ext and there is nothing to review. Name a "
        "held voice under Samples to review, or say \"enroll my voice\" on the glasses to record a 30-second "
        "sample.");

    // Reads the memory, the filter and the order from the preferences.
    explicit ReviewInboxState(const ControllerServices& services, QObject* parent = nullptr);

    Published<QList<ReviewableMeeting>> reviewableMeetings{*this, {}};
    // True while any load runs, including the explanation of an empty list; overlapping loads keep
    // it set until the last one ends.
    Published<bool> meetingsLoading{*this, false};
    // A peek found meetings that are not listed yet, and how many.
    Published<bool> meetingsRefreshNeeded{*this, false};
    Published<qint64> pendingNewMeetingCount{*this, 0};
    Published<SpeakerListMemory> speakerListMemory;
    Published<bool> hideReviewedMeetings;
    Published<MeetingReviewSort> meetingReviewSort;
    Published<std::optional<QString>> reviewError{*this, std::nullopt};
    // The latest list load failed (reviewError says why); an empty list's explanation is an answer.
    Published<bool> meetingsLoadFailed{*this, false};

    // Replaces the list with the server's (emptied on failure) and seeds the memory. done runs once
    // the load and any explanation have ended.
    void loadReviewableMeetings(std::function<void()> done = {});
    // Counts the server's meetings that are not listed, without changing the list; nothing while a
    // load runs, nothing on failure.
    void peekReviewableMeetings(std::function<void()> done = {});
    // Applies one change to a copy of the memory, publishes it once and stores it.
    void persistSpeakerList(const std::function<void(SpeakerListMemory&)>& change);

    // Why some recent meetings cannot be reviewed, from the helper's count and the rows it describes.
    static QString skippedReviewSentence(qint64 skipped, const QList<JSONObject>& rows);

    bool isNewReviewableMeeting(const QString& sessionId) const;
    // New and listed.
    bool isInboxNew(const QString& sessionId) const;
    std::optional<MeetingVoiceTag> voiceTag(const ReviewableMeeting& meeting) const;
    // The listed row's tag when the meeting is listed, else the tag of its last visit alone.
    std::optional<MeetingVoiceTag> voiceTag(const QString& sessionId) const;
    QList<ReviewableMeeting> rankedReviewableMeetings() const;
    QList<ReviewableMeeting> visibleReviewableMeetings() const;
    // Over the whole list in review priority order, whatever the screen's filter and order.
    std::optional<ReviewableMeeting> nextUnnamedMeeting(const QString& afterSessionId) const;

    void setHideReviewed(bool hide);
    void setMeetingReviewSort(MeetingReviewSort sort);

private:
    void explainEmptyList(qint64 skipped, const QList<JSONObject>& skippedRows,
                          std::function<void(std::optional<QString>)> answer);
    void endLoad(const std::function<void()>& done);

    const ControllerServices& services_;
    int runningLoads_ = 0;
    HelperCallGroup calls_;
};
