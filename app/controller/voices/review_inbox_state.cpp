// Loading and peeking at the speaker review inbox, its memory and the user's filter and order, and
// the sentence that explains why recent meetings are missing from it.
#include "controller/voices/review_inbox_state.h"

#include <QSet>
#include <algorithm>
#include <memory>
#include <utility>

#include "models/json/lenient_fields.h"

namespace {

// Fetches recent meetings through one shared request, so a load and a peek ask with the same limit
// and their rows can be compared. A load replaces the list, seeds the stored memory and clears the
// notice of new meetings; a peek only counts rows that the list lacks. When a load brings no
// meetings, it chains a second helper call to find the reason, and counts as running until that
// answer is in. Questions about newness, tags and order go to the memory, with the current list
// handed over where it matters. Changes to the memory pass through persistSpeakerList, which also
// saves them.
HelperRequest reviewInboxMeetingsRequest() {
    return HelperRequest(QStringList{QStringLiteral("meetings"), QStringLiteral("--limit"), QStringLiteral("30")},
                         std::nullopt);
}

// The fallback stands in for a missing key or a value that is not a string; an empty string that
// is present comes back as it is.
QString skippedRowText(const JSONObject& row, const char* key, const QString& fallback = {}) {
    return row.value(QString::fromLatin1(key)).stringValue().value_or(fallback);
}

}  // namespace

// The initialisers read the services parameter because services_ is declared after these members
// and is not yet set when they are built. A missing sort preference is looked up as an empty
// string, and a value that fromRawValue does not know gives reviewPriority.
ReviewInboxState::ReviewInboxState(const ControllerServices& services, QObject* parent)
    : ModelState(parent),
      speakerListMemory(*this, SpeakerListMemory::load(services.preferences)),
      hideReviewedMeetings(*this, services.preferences.boolValue(hideReviewedKey)),
      meetingReviewSort(*this, meeting_review_sort::fromRawValue(
                                   services.preferences.stringValue(meetingSortKey).value_or(QString()))
                                   .value_or(MeetingReviewSort::reviewPriority)),
      services_(services) {}

void ReviewInboxState::loadReviewableMeetings(std::function<void()> done) {
    // Counted up before the call starts, so that each endLoad has its own increment to take back.
    ++runningLoads_;
    meetingsLoading.set(true);
    calls_.add(services_.helper.run(
        reviewInboxMeetingsRequest(), this, [this, done = std::move(done)](const HelperResult& result) mutable {
            if (!result.succeeded()) {
                // A cancelled load leaves the list, the error text and the failure flag as they
                // were, but still goes through endLoad to release its count.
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
            reviewableMeetings.setKeepingEqual(
                lenient_fields::decodeEach<ReviewableMeeting>(details.value(QStringLiteral("meetings"))));
            const QList<ReviewableMeeting> meetings = reviewableMeetings.get();
            QStringList ids;
            for (const ReviewableMeeting& meeting : meetings) ids.append(meeting.sessionId);
            // Runs for an empty answer too, so the memory is saved on every successful load.
            // Capturing ids by reference is fine because the change is applied before
            // persistSpeakerList returns.
            persistSpeakerList([&ids](SpeakerListMemory& memory) { memory.seedIfEmpty(ids); });
            // The list now holds the server's latest answer, so whatever an earlier peek counted
            // no longer applies.
            meetingsRefreshNeeded.set(false);
            pendingNewMeetingCount.set(0);
            // For an empty list the previous reviewError stays up until the explanation arrives
            // and replaces or clears it.
            if (!meetings.isEmpty()) {
                reviewError.set(std::nullopt);
                endLoad(done);
                return;
            }
            // The count and the rows are read separately: a missing count becomes 0 and entries
            // that are not objects are dropped, so the count can differ from the number of rows.
            const qint64 skipped = details.value(QStringLiteral("skipped")).intValue().value_or(0);
            QList<JSONObject> skippedRows;
            if (const JSONArray* rows = details.value(QStringLiteral("skippedRows")).arrayValue())
                for (const JSONValue& row : *rows)
                    if (const JSONObject* object = row.objectValue()) skippedRows.append(*object);
            // The callback takes over done, which is why the enclosing handler is mutable; endLoad
            // then runs after the explanation and not before it.
            explainEmptyList(skipped, skippedRows, [this, done = std::move(done)](std::optional<QString> reason) {
                reviewError.set(std::move(reason));
                endLoad(done);
            });
        }));
}

// Picks one reason, and the empty voice directory wins over skipped meetings. With no profiles and
// 3 skipped the answer is noVoicesEnrolledText; with two profiles, or an unknown count, and 3
// skipped it is the skipped sentence; with nothing skipped it is no text at all.
void ReviewInboxState::explainEmptyList(qint64 skipped, const QList<JSONObject>& skippedRows,
                                        std::function<void(std::optional<QString>)> answer) {
    HelperRequest request(QStringList{QStringLiteral("voice-directory")}, std::nullopt);
    calls_.add(services_.helper.run(
        request, this, [skipped, skippedRows, answer = std::move(answer)](const HelperResult& result) {
            // An older server without the directory, or a failed run, leaves the count unknown.
            std::optional<qsizetype> enrolled;
            if (result.succeeded()) {
                const JSONObject& details = result.response().details;
                // A reply without a state counts as ready, so its profiles are still looked at.
                const QString state =
                    details.value(QStringLiteral("state")).stringValue().value_or(QStringLiteral("ready"));
                if (state != QStringLiteral("route_absent")) {
                    const JSONArray* profiles = details.value(QStringLiteral("profiles")).arrayValue();
                    // A reply without a profiles array counts as zero enrolled voices, unlike a
                    // failed call, which leaves the count absent.
                    enrolled = profiles ? profiles->size() : 0;
                }
            }
            // An absent optional never equals 0, so an unknown count falls through to the skipped
            // check.
            if (enrolled == 0) return answer(noVoicesEnrolledText);
            if (skipped >= 1) return answer(skippedReviewSentence(skipped, skippedRows));
            answer(std::nullopt);
        }));
}

void ReviewInboxState::endLoad(const std::function<void()>& done) {
    // With two loads running, the first to end takes the count from 2 to 1 and the flag stays set;
    // the second reaches 0 and clears it. This comes before done, so a callback of the last load
    // already sees the flag down.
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
                // The comparison uses the list as it stands when the reply arrives, which a load
                // started after the peek may have replaced. With A and B listed, a reply of C, A,
                // B counts 1.
                QSet<QString> listed;
                for (const ReviewableMeeting& meeting : reviewableMeetings.get()) listed.insert(meeting.sessionId);
                qint64 unlisted = 0;
                for (const ReviewableMeeting& meeting : lenient_fields::decodeEach<ReviewableMeeting>(result.response().details.value(QStringLiteral("meetings"))))
                    if (!listed.contains(meeting.sessionId)) ++unlisted;
                // A count of 0 is published as well, which withdraws an earlier notice.
                pendingNewMeetingCount.set(unlisted);
                meetingsRefreshNeeded.set(unlisted > 0);
            }
            if (done) done();
        }));
}

void ReviewInboxState::persistSpeakerList(const std::function<void(SpeakerListMemory&)>& change) {
    // The change works on a copy, so one that touches several entries is published as a single
    // step, and the saved state is the published one.
    SpeakerListMemory memory = speakerListMemory.get();
    change(memory);
    speakerListMemory.set(memory);
    memory.save(services_.preferences);
}

// Asks the memory alone, so a meeting that is not in the list can count as new here; isInboxNew
// adds that condition.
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

// Stored as the raw value, the form the constructor turns back into a sort on the next start.
void ReviewInboxState::setMeetingReviewSort(MeetingReviewSort sort) {
    meetingReviewSort.set(sort);
    services_.preferences.setString(meetingSortKey, meeting_review_sort::rawValue(sort));
}

QString ReviewInboxState::skippedReviewSentence(qint64 skipped, const QList<JSONObject>& rows) {
    QList<JSONObject> glassesRows;
    QList<JSONObject> otherRows;
    for (const JSONObject& row : rows)
        (row.value(QStringLiteral("isG2")).boolValue() == true ? glassesRows : otherRows).append(row);

    QStringList clauses;
    if (!otherRows.isEmpty()) {
        QSet<QString> sourceSet;
        for (const JSONObject& row : otherRows)
            if (const QString source = skippedRowText(row, "source"); !source.isEmpty()) sourceSet.insert(source);
        // A QSet has no fixed order, so the names are sorted to give the same rows the same
        // sentence each time.
        QStringList sources(sourceSet.cbegin(), sourceSet.cend());
        std::sort(sources.begin(), sources.end());
        // The count covers rows without a source too: sources "phone", "" and "desktop" read "3
        // came from desktop, phone". The joined names go in last, so a percent sign in them is not
        // taken for a placeholder.
        clauses.append(QStringLiteral("%1 came from %2 and have no G2 audio to review")
                           .arg(otherRows.size())
                           .arg(sources.isEmpty() ? QStringLiteral("another source") : sources.join(QStringLiteral(", "))));
    }
    if (!glassesRows.isEmpty()) {
        QStringList labels;
        for (const JSONObject& row : glassesRows) {
            QString label = QLatin1Char('"') + skippedRowText(row, "title", QStringLiteral("Untitled meeting")) +
                            QLatin1Char('"');
            if (const QString date = skippedRowText(row, "date"); !date.isEmpty())
                label += QStringLiteral(" (") + date + QLatin1Char(')');
            labels.append(label);
        }
        const bool one = glassesRows.size() == 1;
        clauses.append(QStringLiteral("%1 G2 recording%2 %3 saved without a speaker sidecar, so identity review is not "
                                      "available: %4. Send the meeting's filename and date to support; this is not a "
                                      "server version problem")
                           .arg(glassesRows.size())
                           .arg(one ? QString() : QStringLiteral("s"))
                           .arg(one ? QStringLiteral("was") : QStringLiteral("were"))
                           .arg(labels.join(QStringLiteral("; "))));
    }
    // Reached when the helper gave a count but no usable rows, so only the number can be told.
    if (clauses.isEmpty())
        return QStringLiteral("%1 recent meeting(s) cannot be reviewed here. This is not a server version problem.")
            .arg(skipped);
    return QStringLiteral("%1 recent meeting(s) cannot be reviewed here: %2.").arg(skipped).arg(clauses.join(QStringLiteral("; ")));
}
