#pragma once
// What the app remembers of the speaker review inbox across launches: the meetings listed when the
// inbox was first used or opened since (never "new"), the reviews opened, and what each review
// showed when it was closed. From it and a meeting's row come the review tag, the "new" mark, the
// review priority, the three orders of the inbox, its "Hide reviewed" filter and the next meeting
// to review. Stored as JSON data under one preference key; only reading and writing that touch
// anything outside the value.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <variant>

#include "models/storage/preferences_store.h"
#include "models/voices/reviewable_meeting.h"

// A meeting that still has this many voices without a name.
struct MeetingNeedsNames {
    qint64 count = 0;
    friend bool operator==(const MeetingNeedsNames&, const MeetingNeedsNames&) = default;
};
// A person went through the meeting's speakers and none is left without a name.
struct MeetingReviewed {
    friend bool operator==(const MeetingReviewed&, const MeetingReviewed&) = default;
};
using MeetingVoiceTag = std::variant<MeetingNeedsNames, MeetingReviewed>;

enum class MeetingReviewSort { reviewPriority, newest, oldest };

namespace meeting_review_sort {

inline constexpr std::array<MeetingReviewSort, 3> allCases{MeetingReviewSort::reviewPriority,
                                                           MeetingReviewSort::newest, MeetingReviewSort::oldest};
QString rawValue(MeetingReviewSort sort);
// What the order menu shows: "Needs review first", "Newest first", "Oldest first".
QString title(MeetingReviewSort sort);
// Exactly one of the three raw values, case and all; nothing for any other text.
std::optional<MeetingReviewSort> fromRawValue(const QString& raw);

}  // namespace meeting_review_sort

class SpeakerListMemory {
public:
    struct Visit {
        qint64 voices = 0;
        qint64 unattributedVoices = 0;
        bool humanTouched = true;
        friend bool operator==(const Visit&, const Visit&) = default;
    };

    static inline const QString defaultsKey = QStringLiteral("kiv.speakerListMemory.v1");

    QStringList acknowledged;
    QStringList opened;
    QMap<QString, Visit> visits;

    // The stored memory; an empty one when nothing is stored or any part of it cannot be read.
    static SpeakerListMemory load(const PreferencesStore& preferences);
    void save(PreferencesStore& preferences) const;
    QByteArray encoded() const;
    static std::optional<SpeakerListMemory> decoded(const QByteArray& data);

    // The first non-empty list of listed meetings becomes the acknowledged ones; later calls do nothing.
    void seedIfEmpty(const QStringList& sessionIds);
    // False before the first seeding; afterwards true for every meeting never acknowledged.
    bool isNew(const QString& sessionId) const;
    void markOpened(const QString& sessionId);
    // A closed review: the meeting counts as opened and its visit replaces any earlier one.
    void recordVisit(const QString& sessionId, qint64 voices, qint64 unattributedVoices);

    // The last visit wins over the row's own counts; a touch from either side counts.
    std::optional<MeetingVoiceTag> voiceTag(const ReviewableMeeting& meeting) const;
    // From a recorded visit only, for meetings the inbox does not list.
    std::optional<MeetingVoiceTag> voiceTag(const QString& sessionId) const;
    // 0 needs names, 1 new without a tag, 2 neither, 3 reviewed.
    int reviewRank(const ReviewableMeeting& meeting) const;

    // Rank, then later date, then title in the user's file-name order.
    QList<ReviewableMeeting> ranked(QList<ReviewableMeeting> meetings) const;
    // By date, then clock time by value ("9:05" before "13:02"), meetings without a time last on
    // their date; equal dates and times by title.
    static QList<ReviewableMeeting> chronological(QList<ReviewableMeeting> meetings, bool newestFirst);
    QList<ReviewableMeeting> visible(const QList<ReviewableMeeting>& meetings, bool hideReviewed,
                                     MeetingReviewSort sort = MeetingReviewSort::reviewPriority) const;
    // The meeting after the current one among those not reviewed, in review priority order,
    // wrapping round to the first; the first when the current one is not among them.
    std::optional<ReviewableMeeting> nextUnnamed(const QString& afterSessionId,
                                                 const QList<ReviewableMeeting>& meetings) const;

    friend bool operator==(const SpeakerListMemory&, const SpeakerListMemory&) = default;
};
