// Reading an inbox row leniently and the texts its list rows show.
#include "models/voices/reviewable_meeting.h"
#include "models/time/meeting_month.h"

#include <QHash>
#include <QStringList>

#include "models/json/lenient_fields.h"

namespace {

// Only a count of exactly 1 drops the "s": 1 gives "1 topic", 2 gives "2 topics". The noun must
// therefore form its plural with a plain "s" and be Latin-1 text.
QString reviewableCountPart(qint64 count, const char* noun) {
    return QStringLiteral("%1 %2%3").arg(count).arg(QString::fromLatin1(noun)).arg(count == 1 ? "" : "s");
}

}  // namespace

std::optional<ReviewableMeeting> ReviewableMeeting::decode(const JSONValue& value) {
    const JSONObject* row = value.objectValue();
    if (!row) return std::nullopt;
    const std::optional<QString> sessionId = row->value(QStringLiteral("sessionId")).stringValue();
    if (!sessionId || sessionId->isEmpty()) return std::nullopt;
    ReviewableMeeting meeting;
    meeting.sessionId = *sessionId;
    // Passes the member's own initial value as the fallback, so the default title is written only
    // in the struct; librarySource below does the same.
    meeting.title = lenient_fields::text(*row, QStringLiteral("title"), meeting.title);
    meeting.date = lenient_fields::text(*row, QStringLiteral("date"));
    meeting.time = lenient_fields::text(*row, QStringLiteral("time"));
    meeting.domain = lenient_fields::text(*row, QStringLiteral("domain"));
    meeting.duration = lenient_fields::text(*row, QStringLiteral("duration"));
    meeting.month = lenient_fields::text(*row, QStringLiteral("month"));
    meeting.filename = lenient_fields::text(*row, QStringLiteral("filename"));
    meeting.source = lenient_fields::text(*row, QStringLiteral("source"));
    meeting.topicCount = lenient_fields::integer(*row, QStringLiteral("topicCount"));
    meeting.decisionCount = lenient_fields::integer(*row, QStringLiteral("decisionCount"));
    meeting.actionCount = lenient_fields::integer(*row, QStringLiteral("actionCount"));
    meeting.attendeeCount = lenient_fields::integer(*row, QStringLiteral("attendeeCount"));
    meeting.recordId = lenient_fields::text(*row, QStringLiteral("recordId"));
    // This fallback repeats the member's initial value by hand, so the two must change together.
    meeting.isMutable = lenient_fields::boolean(*row, QStringLiteral("mutable"), true);
    meeting.librarySource = lenient_fields::text(*row, QStringLiteral("librarySource"), meeting.librarySource);
    meeting.derivedKind = lenient_fields::optionalText(*row, QStringLiteral("derivedKind"));
    meeting.actionId = lenient_fields::optionalText(*row, QStringLiteral("actionId"));
    meeting.originDomain = lenient_fields::optionalText(*row, QStringLiteral("originDomain"));
    // These stay optional instead of falling back to 0, because the two differ later:
    // SpeakerListMemory::voiceTag can call a meeting with 0 unattributed voices reviewed, but
    // gives no tag when the count is absent and no visit is recorded.
    if (const JSONObject* review = row->value(QStringLiteral("voiceReview")).objectValue()) {
        meeting.voiceCount = review->value(QStringLiteral("voices")).intValue();
        meeting.unattributedVoices = review->value(QStringLiteral("unattributedVoices")).intValue();
        meeting.namedVoices = review->value(QStringLiteral("namedVoices")).intValue();
        meeting.humanTouched = review->value(QStringLiteral("humanTouched")).boolValue();
    }
    return meeting;
}

QString ReviewableMeeting::dateLine(ClockStyle clock, const QLocale& locale) const {
    QStringList parts{meeting_month::dayTitle(date, locale)};
    // An empty time that was appended anyway would still take a place between two separators.
    if (!time.isEmpty()) parts.append(clock_style::format(clock, time));
    parts.append(duration);
    return parts.join(QStringLiteral(" \u00B7 "));
}

// With 0 topics, 2 decisions, 1 action and no attendees this gives "2 decisions · 1 action"; the
// order of the checks is the order shown.
QString ReviewableMeeting::countsSummary() const {
    QStringList parts;
    if (topicCount > 0) parts.append(reviewableCountPart(topicCount, "topic"));
    if (decisionCount > 0) parts.append(reviewableCountPart(decisionCount, "decision"));
    if (actionCount > 0) parts.append(reviewableCountPart(actionCount, "action"));
    if (attendeeCount > 0) parts.append(reviewableCountPart(attendeeCount, "attendee"));
    return parts.isEmpty() ? source : parts.join(QStringLiteral(" \u00B7 "));
}

// Folds the fields in step by step, each result seeding the next. Equal meetings must hash alike,
// so nothing that operator== does not compare may be mixed in; a field added to the struct may be
// left out at the cost of more collisions.
size_t qHash(const ReviewableMeeting& meeting, size_t seed) {
    // The leading flag keeps an absent value apart from a present empty text, 0 or false, as
    // operator== does.
    const auto optionalHash = [](const auto& value, size_t into) {
        return value ? qHashMulti(into, true, *value) : qHashMulti(into, false);
    };
    seed = qHashMulti(seed, meeting.sessionId, meeting.title, meeting.date, meeting.time, meeting.domain,
                      meeting.duration, meeting.month, meeting.filename, meeting.source);
    seed = qHashMulti(seed, meeting.topicCount, meeting.decisionCount, meeting.actionCount, meeting.attendeeCount,
                      meeting.recordId, meeting.isMutable, meeting.librarySource);
    // Each text is mixed in at its own step, so the same text in derivedKind and in actionId leads
    // to different mixing.
    for (const std::optional<QString>* text : {&meeting.derivedKind, &meeting.actionId, &meeting.originDomain})
        seed = optionalHash(*text, seed);
    for (const std::optional<qint64>* count : {&meeting.voiceCount, &meeting.unattributedVoices, &meeting.namedVoices})
        seed = optionalHash(*count, seed);
    return optionalHash(meeting.humanTouched, seed);
}
