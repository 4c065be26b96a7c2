// The speaker list memory: its stored form, its tags and the orders of the inbox.
#include "models/voices/speaker_list_memory.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace meeting_review_sort {

QString rawValue(MeetingReviewSort sort) {
    switch (sort) {
        case MeetingReviewSort::reviewPriority: return QStringLiteral("reviewPriority");
        case MeetingReviewSort::newest: return QStringLiteral("newest");
        case MeetingReviewSort::oldest: return QStringLiteral("oldest");
    }
    // Reached only by a value outside the enumeration. With no default case in the switch, a
    // compiler can still warn when a new order is not handled.
    return {};
}

QString title(MeetingReviewSort sort) {
    switch (sort) {
        case MeetingReviewSort::reviewPriority: return QStringLiteral("Needs review first");
        case MeetingReviewSort::newest: return QStringLiteral("Newest first");
        case MeetingReviewSort::oldest: return QStringLiteral("Oldest first");
    }
    return {};
}

std::optional<MeetingReviewSort> fromRawValue(const QString& raw) {
    // Searches allCases through rawValue, so the texts are spelled in one place; an order missing
    // from allCases could be written but not read back.
    for (const MeetingReviewSort sort : allCases)
        if (rawValue(sort) == raw) return sort;
    return std::nullopt;
}

}  // namespace meeting_review_sort

namespace {

// The order of file names in the user's lists: case-insensitive, digit runs by their value. Qt's
// collator for the C locale (LANG=C.UTF-8, common on servers and containers) compares code points
// and ignores both settings, so that locale borrows English collation.
QCollator speakerListTitleCollator() {
    const QLocale userLocale;
    QCollator collator{userLocale.language() == QLocale::C ? QLocale(QLocale::English) : userLocale};
    // Puts "Call 2" before "Call 10", which a comparison character by character would reverse.
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Seconds since midnight of "9:05", "13:02" or "13:02:45"; nothing for any other text.
std::optional<int> speakerListClockSeconds(const QString& time) {
    const QStringList pieces = time.split(QLatin1Char(':'));
    if (pieces.size() < 2 || pieces.size() > 3) return std::nullopt;
    const auto digits = [](const QString& piece, qsizetype shortest, qsizetype longest) -> std::optional<int> {
        if (piece.size() < shortest || piece.size() > longest) return std::nullopt;
        // toInt alone would also accept a sign, as in "+5". With at most two plain digits the
        // conversion cannot fail or overflow. An empty piece, as in "13::45", is already refused
        // by its length.
        for (const QChar c : piece)
            if (c < u'0' || c > u'9') return std::nullopt;
        return piece.toInt();
    };
    const std::optional<int> hour = digits(pieces[0], 1, 2);
    const std::optional<int> minute = digits(pieces[1], 2, 2);
    // Missing seconds count as 0, so "9:05" and "09:05:00" both come to 32700.
    const std::optional<int> second = pieces.size() == 3 ? digits(pieces[2], 2, 2) : std::optional<int>(0);
    if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    return *hour * 3600 + *minute * 60 + *second;
}

// Clock times by value (ties by text), then every other text as text. Clock times go before other
// texts so that the order stays transitive when both kinds share a date.
bool speakerListTimeBefore(const QString& a, const QString& b) {
    const std::optional<int> aSeconds = speakerListClockSeconds(a);
    const std::optional<int> bSeconds = speakerListClockSeconds(b);
    // False sorts before true, so clock times lead. Other texts all get 0 in the middle place,
    // which leaves the text to decide. "9:05" becomes (false, 32700) and goes before "13:02" with
    // (false, 46920), although as plain text it would come after.
    return std::make_tuple(!aSeconds, aSeconds.value_or(0), a) < std::make_tuple(!bSeconds, bSeconds.value_or(0), b);
}

std::optional<qint64> speakerListInteger(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // JSON numbers arrive as doubles. The limit lies just under 2^53, below which every whole
    // number has an exact double, and it keeps the cast within qint64. 2.0 is accepted, 1.5
    // refused.
    if (std::trunc(number) != number || std::abs(number) > 9.0e15) return std::nullopt;
    return static_cast<qint64>(number);
}

// One element that is no string rejects the whole array instead of being skipped, which in turn
// makes decoded() fail.
std::optional<QStringList> speakerListStrings(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    QStringList strings;
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString()) return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

}  // namespace

SpeakerListMemory SpeakerListMemory::load(const PreferencesStore& preferences) {
    const std::optional<QByteArray> data = preferences.dataValue(defaultsKey);
    if (!data) return {};
    // Data that does not decode is treated like no data: nothing counts as new until acknowledged
    // is filled again.
    return decoded(*data).value_or(SpeakerListMemory());
}

void SpeakerListMemory::save(PreferencesStore& preferences) const { preferences.setData(defaultsKey, encoded()); }

// Writes every key even when its list or map is empty, because decoded() refuses data that lacks
// one. The key names must match the ones read there.
QByteArray SpeakerListMemory::encoded() const {
    QJsonObject visitObjects;
    for (auto visit = visits.cbegin(); visit != visits.cend(); ++visit)
        visitObjects.insert(visit.key(), QJsonObject{{QStringLiteral("voices"), visit->voices},
                                                     {QStringLiteral("unattributedVoices"), visit->unattributedVoices},
                                                     {QStringLiteral("humanTouched"), visit->humanTouched}});
    const QJsonObject root{{QStringLiteral("acknowledged"), QJsonArray::fromStringList(acknowledged)},
                           {QStringLiteral("opened"), QJsonArray::fromStringList(opened)},
                           {QStringLiteral("visits"), visitObjects}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// All or nothing: a single malformed visit discards the good ones as well. Requiring a further key
// here would make data stored without it unreadable, and load would then start from an empty
// memory.
std::optional<SpeakerListMemory> SpeakerListMemory::decoded(const QByteArray& data) {
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject()) return std::nullopt;
    const QJsonObject root = document.object();
    SpeakerListMemory memory;
    const std::optional<QStringList> acknowledged = speakerListStrings(root.value(QStringLiteral("acknowledged")));
    const std::optional<QStringList> opened = speakerListStrings(root.value(QStringLiteral("opened")));
    const QJsonValue visits = root.value(QStringLiteral("visits"));
    if (!acknowledged || !opened || !visits.isObject()) return std::nullopt;
    memory.acknowledged = *acknowledged;
    memory.opened = *opened;
    const QJsonObject visitObjects = visits.toObject();
    for (auto entry = visitObjects.constBegin(); entry != visitObjects.constEnd(); ++entry) {
        if (!entry->isObject()) return std::nullopt;
        const QJsonObject visit = entry->toObject();
        const std::optional<qint64> voices = speakerListInteger(visit.value(QStringLiteral("voices")));
        const std::optional<qint64> unattributed = speakerListInteger(visit.value(QStringLiteral("unattributedVoices")));
        const QJsonValue touched = visit.value(QStringLiteral("humanTouched"));
        if (!voices || !unattributed || !touched.isBool()) return std::nullopt;
        memory.visits.insert(entry.key(), Visit{*voices, *unattributed, touched.toBool()});
    }
    return memory;
}

void SpeakerListMemory::seedIfEmpty(const QStringList& sessionIds) {
    // Seed before calling markOpened or recordVisit: either one puts an id into acknowledged,
    // after which this does nothing and all other meetings count as new. An empty sessionIds
    // leaves the list empty, so a later call can still seed it.
    if (acknowledged.isEmpty()) acknowledged = sessionIds;
}

bool SpeakerListMemory::isNew(const QString& sessionId) const {
    // The first test keeps the whole inbox from being marked new before anything has been
    // acknowledged.
    return !acknowledged.isEmpty() && !acknowledged.contains(sessionId);
}

void SpeakerListMemory::markOpened(const QString& sessionId) {
    // Checked separately because a seeded meeting is acknowledged without having been opened.
    // Neither list gains a repeated id here.
    if (!acknowledged.contains(sessionId)) acknowledged.append(sessionId);
    if (!opened.contains(sessionId)) opened.append(sessionId);
}

void SpeakerListMemory::recordVisit(const QString& sessionId, qint64 voices, qint64 unattributedVoices) {
    markOpened(sessionId);
    // The visit is stored as touched by a person, so closing a review with 0 unattributed voices
    // tags the meeting as reviewed at once, whatever the row's own count says.
    visits.insert(sessionId, Visit{voices, unattributedVoices, true});
}

std::optional<MeetingVoiceTag> SpeakerListMemory::voiceTag(const ReviewableMeeting& meeting) const {
    const auto visit = visits.constFind(meeting.sessionId);
    const bool visited = visit != visits.cend();
    // A visit replaces the row's count entirely: a visit with 0 against a row still saying 3 is
    // taken as 0. Without a visit the row's count may be absent, and then neither tag below
    // applies.
    const std::optional<qint64> unattributed = visited ? std::optional(visit->unattributedVoices)
                                                       : meeting.unattributedVoices;
    const bool touched = (visited && visit->humanTouched) || meeting.humanTouched.value_or(false);
    // Zero unnamed voices is not enough for the reviewed tag; without a person's touch the meeting
    // stays untagged.
    if (unattributed && *unattributed == 0 && touched) return MeetingReviewed{};
    if (unattributed && *unattributed > 0) return MeetingNeedsNames{*unattributed};
    return std::nullopt;
}

std::optional<MeetingVoiceTag> SpeakerListMemory::voiceTag(const QString& sessionId) const {
    const auto visit = visits.constFind(sessionId);
    if (visit == visits.cend()) return std::nullopt;
    // A visit read from stored data may have humanTouched false; with 0 unattributed voices it
    // then yields no tag.
    if (visit->unattributedVoices == 0 && visit->humanTouched) return MeetingReviewed{};
    if (visit->unattributedVoices > 0) return MeetingNeedsNames{visit->unattributedVoices};
    return std::nullopt;
}

int SpeakerListMemory::reviewRank(const ReviewableMeeting& meeting) const {
    const std::optional<MeetingVoiceTag> tag = voiceTag(meeting);
    // The tag decides before newness is asked: a new meeting with 2 unnamed voices ranks 0, not 1,
    // and a reviewed one ranks 3 even if never acknowledged.
    if (tag) return std::holds_alternative<MeetingNeedsNames>(*tag) ? 0 : 3;
    return isNew(meeting.sessionId) ? 1 : 2;
}

QList<ReviewableMeeting> SpeakerListMemory::ranked(QList<ReviewableMeeting> meetings) const {
    const QCollator collator = speakerListTitleCollator();
    QList<std::pair<int, ReviewableMeeting>> keyed;
    keyed.reserve(meetings.size());
    // Ranks are worked out once per meeting, not in every comparison, since each one searches the
    // visits and perhaps the acknowledged list. The list was taken by value, so its meetings can
    // be moved out.
    for (ReviewableMeeting& meeting : meetings) keyed.append({reviewRank(meeting), std::move(meeting)});
    std::stable_sort(keyed.begin(), keyed.end(), [&collator](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        // Dates are compared as text, so later dates come first only if they are written so that
        // text order is date order, such as year, month, day with leading zeros.
        if (a.second.date != b.second.date) return a.second.date > b.second.date;
        // Titles the collator finds equal keep their incoming order, because the sort is stable.
        return collator.compare(a.second.title, b.second.title) < 0;
    });
    QList<ReviewableMeeting> ordered;
    ordered.reserve(keyed.size());
    for (auto& entry : keyed) ordered.append(std::move(entry.second));
    return ordered;
}

QList<ReviewableMeeting> SpeakerListMemory::chronological(QList<ReviewableMeeting> meetings, bool newestFirst) {
    const QCollator collator = speakerListTitleCollator();
    std::stable_sort(meetings.begin(), meetings.end(), [&collator, newestFirst](const auto& a, const auto& b) {
        if (a.date != b.date) return newestFirst ? a.date > b.date : a.date < b.date;
        if (a.time == b.time) return collator.compare(a.title, b.title) < 0;
        // Empty times are settled here, before the direction matters. Left to the swapped
        // comparison below, they would come first on their date under newest first.
        if (a.time.isEmpty()) return false;
        if (b.time.isEmpty()) return true;
        // Swapping the arguments reverses the order and keeps it strict, as the sort requires.
        // Under newest first "13:02" goes before "9:05", and texts that are no clock time go
        // before both.
        return newestFirst ? speakerListTimeBefore(b.time, a.time) : speakerListTimeBefore(a.time, b.time);
    });
    return meetings;
}

QList<ReviewableMeeting> SpeakerListMemory::visible(const QList<ReviewableMeeting>& meetings, bool hideReviewed,
                                                    MeetingReviewSort sort) const {
    QList<ReviewableMeeting> ordered = sort == MeetingReviewSort::reviewPriority
                                           ? ranked(meetings)
                                           : chronological(meetings, sort == MeetingReviewSort::newest);
    if (hideReviewed)
        ordered.removeIf([this](const ReviewableMeeting& meeting) {
            // Only an explicit reviewed tag hides a meeting; one without any tag stays visible.
            const std::optional<MeetingVoiceTag> tag = voiceTag(meeting);
            return tag && std::holds_alternative<MeetingReviewed>(*tag);
        });
    return ordered;
}

std::optional<ReviewableMeeting> SpeakerListMemory::nextUnnamed(const QString& afterSessionId,
                                                                const QList<ReviewableMeeting>& meetings) const {
    // Uses the default review priority order, whatever order the inbox shows. Tags are read
    // afresh, so a visit just recorded with 0 unnamed voices has already removed the current
    // meeting from the candidates.
    const QList<ReviewableMeeting> candidates = visible(meetings, true);
    const auto current = std::find_if(candidates.cbegin(), candidates.cend(),
                                      [&](const ReviewableMeeting& meeting) { return meeting.sessionId == afterSessionId; });
    if (current == candidates.cend()) {
        if (candidates.isEmpty()) return std::nullopt;
        return candidates.first();
    }
    // With candidates A, B, C: after B comes C, after C the search below wraps to A, and after a
    // meeting not among them comes A.
    if (std::next(current) != candidates.cend()) return *std::next(current);
    // Looks for a different id instead of taking the first, so a current meeting that is the only
    // candidate yields nothing and not itself.
    const auto other = std::find_if(candidates.cbegin(), candidates.cend(),
                                    [&](const ReviewableMeeting& meeting) { return meeting.sessionId != afterSessionId; });
    if (other == candidates.cend()) return std::nullopt;
    return *other;
}
