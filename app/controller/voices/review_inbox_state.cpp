// Loading and peeking at the speaker review inbox, its memory and the user's filter and order.
#include "controller/voices/review_inbox_state.h"

#include <QSet>
#include <algorithm>
#include <memory>
#include <utility>

#include "models/lenient_fields.h"

namespace {

HelperRequest reviewInboxMeetingsRequest() {
    return HelperRequest(QStringList{QStringLiteral("meetings"), QStringLiteral("--limit"), QStringLiteral("30")},
                         std::nullopt);
}

}  // namespace

ReviewInboxState::ReviewInboxState(const ControllerServices& services, QObject* parent)
    : ModelState(parent),
      speakerListMemory(*this, SpeakerListMemory::load(services.preferences)),
      hideReviewedMeetings(*this, services.preferences.boolValue(hideReviewedKey)),
      meetingReviewSort(*this, meeting_review_sort::fromRawValue(
                                   services.preferences.stringValue(meetingSortKey).value_or(QString()))
                                   .value_or(MeetingReviewSort::reviewPriority)),
      services_(services) {}

void ReviewInboxState::loadReviewableMeetings(std::function<void()> done) {
    ++runningLoads_;
    meetingsLoading.set(true);
    calls_.add(services_.helper.run(
        reviewInboxMeetingsRequest(), this, [this, done = std::move(done)](const HelperResult& result) mutable {
            if (!result.succeeded()) {
                if (!result.wasCancelled()) {
                    reviewableMeetings.set({});
                    reviewError.set(result.error().errorDescription());
                    meetingsLoadFailed.set(true);
                }
                endLoad(done);
                return;
            }
            meetingsLoadFailed.set(false);
            const JSONObject& details = result.response().details;
            const QList<ReviewableMeeting> meetings = lenient_fields::decodeEach<ReviewableMeeting>(details.value(QStringLiteral("meetings")));
            reviewableMeetings.set(meetings);
            QStringList ids;
            for (const ReviewableMeeting& meeting : meetings) ids.append(meeting.sessionId);
            persistSpeakerList([&ids](SpeakerListMemory& memory) { memory.seedIfEmpty(ids); });
            meetingsRefreshNeeded.set(false);
            pendingNewMeetingCount.set(0);
            if (!meetings.isEmpty()) {
                reviewError.set(std::nullopt);
                endLoad(done);
                return;
            }
            const qint64 skipped = details.value(QStringLiteral("skipped")).intValue().value_or(0);
            QList<JSONObject> skippedRows;
            if (const JSONArray* rows = details.value(QStringLiteral("skippedRows")).arrayValue())
                for (const JSONValue& row : *rows)
                    if (const JSONObject* object = row.objectValue()) skippedRows.append(*object);
            explainEmptyList(skipped, skippedRows, [this, done = std::move(done)](std::optional<QString> reason) {
                reviewError.set(std::move(reason));
                endLoad(done);
            });
        }));
}

void ReviewInboxState::explainEmptyList(qint64 skipped, const QList<JSONObject>& skippedRows,
                                        std::function<void(std::optional<QString>)> answer) {
    HelperRequest request(QStringList{QStringLiteral("voice-directory")}, std::nullopt);
    calls_.add(services_.helper.run(
        request, this, [skipped, skippedRows, answer = std::move(answer)](const HelperResult& result) {
            // An older server without the directory, or a failed run, leaves the count unknown.
            std::optional<qsizetype> enrolled;
            if (result.succeeded()) {
                const JSONObject& details = result.response().details;
                const QString state =
                    details.value(QStringLiteral("state")).stringValue().value_or(QStringLiteral("ready"));
                if (state != QStringLiteral("route_absent")) {
                    const JSONArray* profiles = details.value(QStringLiteral("profiles")).arrayValue();
                    enrolled = profiles ? profiles->size() : 0;
                }
            }
            if (enrolled == 0) return answer(noVoicesEnrolledText);
            if (skipped >= 1) return answer(skippedReviewSentence(skipped, skippedRows));
            answer(std::nullopt);
        }));
}

void ReviewInboxState::endLoad(const std::function<void()>& done) {
    if (--runningLoads_ == 0) meetingsLoading.set(false);
    if (done) done();
}

void ReviewInboxState::peekReviewableMeetings(std::function<void()> done) {
    if (meetingsLoading.get()) {
        if (done) done();
        return;
    }
    calls_.add(services_.helper.run(
        reviewInboxMeetingsRequest(), this, [this, done = std::move(done)](const HelperResult& result) {
            if (result.succeeded()) {
                QSet<QString> listed;
                for (const ReviewableMeeting& meeting : reviewableMeetings.get()) listed.insert(meeting.sessionId);
                qint64 unlisted = 0;
                for (const ReviewableMeeting& meeting : lenient_fields::decodeEach<ReviewableMeeting>(result.response().details.value(QStringLiteral("meetings"))))
                    if (!listed.contains(meeting.sessionId)) ++unlisted;
                pendingNewMeetingCount.set(unlisted);
                meetingsRefreshNeeded.set(unlisted > 0);
            }
            if (done) done();
        }));
}

void ReviewInboxState::persistSpeakerList(const std::function<void(SpeakerListMemory&)>& change) {
    SpeakerListMemory memory = speakerListMemory.get();
    change(memory);
    speakerListMemory.set(memory);
    memory.save(services_.preferences);
}

bool ReviewInboxState::isNewReviewableMeeting(const QString& sessionId) const {
    return speakerListMemory->isNew(sessionId);
}

bool ReviewInboxState::isInboxNew(const QString& sessionId) const {
    const QList<ReviewableMeeting>& meetings = reviewableMeetings.get();
    const bool listed = std::any_of(meetings.cbegin(), meetings.cend(),
                                    [&](const ReviewableMeeting& meeting) { return meeting.sessionId == sessionId; });
    return listed && speakerListMemory->isNew(sessionId);
}

std::optional<MeetingVoiceTag> ReviewInboxState::voiceTag(const ReviewableMeeting& meeting) const {
    return speakerListMemory->voiceTag(meeting);
}

std::optional<MeetingVoiceTag> ReviewInboxState::voiceTag(const QString& sessionId) const {
    for (const ReviewableMeeting& meeting : reviewableMeetings.get())
        if (meeting.sessionId == sessionId) return speakerListMemory->voiceTag(meeting);
    return speakerListMemory->voiceTag(sessionId);
}

QList<ReviewableMeeting> ReviewInboxState::rankedReviewableMeetings() const {
    return speakerListMemory->ranked(reviewableMeetings.get());
}

QList<ReviewableMeeting> ReviewInboxState::visibleReviewableMeetings() const {
    return speakerListMemory->visible(reviewableMeetings.get(), hideReviewedMeetings.get(), meetingReviewSort.get());
}

std::optional<ReviewableMeeting> ReviewInboxState::nextUnnamedMeeting(const QString& afterSessionId) const {
    return speakerListMemory->nextUnnamed(afterSessionId, reviewableMeetings.get());
}

void ReviewInboxState::setHideReviewed(bool hide) {
    hideReviewedMeetings.set(hide);
    services_.preferences.setBool(hideReviewedKey, hide);
}

void ReviewInboxState::setMeetingReviewSort(MeetingReviewSort sort) {
    meetingReviewSort.set(sort);
    services_.preferences.setString(meetingSortKey, meeting_review_sort::rawValue(sort));
}
