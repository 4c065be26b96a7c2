// Reading an inbox row leniently and the texts its list rows show.
#include "models/reviewable_meeting.h"

#include <QHash>
#include <QStringList>

namespace {

// The fallback steps in only when no text can be read from the field; an empty string that was
// sent counts as text and is kept.
QString reviewableText(const JSONObject& row, const char* key, const QString& fallback = {}) {
    return row.value(QString::fromLatin1(key)).stringValue().value_or(fallback);
}

// Keeps a field without text apart from one holding an empty string, a difference that
// reviewableText() does not preserve.
std::optional<QString> reviewableOptionalText(const JSONObject& row, const char* key) {
    return row.value(QString::fromLatin1(key)).stringValue();
}

// A count the server may send as a number or as whole decimal text ("+3", "-2"); anything else is 0.
qint64 reviewableCount(const JSONObject& row, const char* key) {
    const JSONValue value = row.value(QString::fromLatin1(key));
    // A numeric value is taken as it is, negative ones included; the text rules below apply only
    // when there is no whole number to read.
    if (const std::optional<qint64> number = value.intValue()) return *number;
    const std::optional<QString> text = value.stringValue();
    if (!text) return 0;
    const qsizetype digitsFrom = text->startsWith(u'+') || text->startsWith(u'-') ? 1 : 0;
    // Catches both the empty text (size 0, no sign) and a lone "+" or "-" (size 1, one sign),
    // which the digit loop would let through without testing a character.
    if (text->size() == digitsFrom) return 0;
    // Checked by hand because toLongLong() ignores surrounding whitespace; here " 3 " counts as 0.
    for (qsizetype index = digitsFrom; index < text->size(); ++index)
        if (text->at(index) < u'0' || text->at(index) > u'9') return 0;
    bool parsed = false;
    const qint64 count = text->toLongLong(&parsed);
    // Digits alone do not ensure a fit: a number beyond the qint64 range fails to parse and
    // becomes 0.
    return parsed ? count : 0;
}

QString reviewableCountPart(qint64 count, const char* noun) {
    return QStringLiteral("%1 %2%3").arg(count).arg(QString::fromLatin1(noun)).arg(count == 1 ? "" : "s");
}

}  // namespace

// Only a non-empty sessionId is required. A value that is not an object, or has no such id, gives
// nothing, while trouble in other fields leaves a default, so one odd field does not cost the list
// a row.
std::optional<ReviewableMeeting> ReviewableMeeting::decode(const JSONValue& value) {
    const JSONObject* row = value.objectValue();
    if (!row) return std::nullopt;
    const std::optional<QString> sessionId = row->value(QStringLiteral("sessionId")).stringValue();
    if (!sessionId || sessionId->isEmpty()) return std::nullopt;
    ReviewableMeeting meeting;
    meeting.sessionId = *sessionId;
    // The member's own initial value is passed as the fallback, so the default title stays defined
    // in one place. librarySource below works the same way.
    meeting.title = reviewableText(*row, "title", meeting.title);
    meeting.date = reviewableText(*row, "date");
    meeting.time = reviewableText(*row, "time");
    meeting.domain = reviewableText(*row, "domain");
    meeting.duration = reviewableText(*row, "duration");
    meeting.month = reviewableText(*row, "month");
    meeting.filename = reviewableText(*row, "filename");
    meeting.source = reviewableText(*row, "source");
    meeting.topicCount = reviewableCount(*row, "topicCount");
    meeting.decisionCount = reviewableCount(*row, "decisionCount");
    meeting.actionCount = reviewableCount(*row, "actionCount");
    meeting.attendeeCount = reviewableCount(*row, "attendeeCount");
    meeting.recordId = reviewableText(*row, "recordId");
    // A row that does not say otherwise is taken as mutable.
    meeting.isMutable = row->value(QStringLiteral("mutable")).boolValue().value_or(true);
    meeting.librarySource = reviewableText(*row, "librarySource", meeting.librarySource);
    meeting.derivedKind = reviewableOptionalText(*row, "derivedKind");
    meeting.actionId = reviewableOptionalText(*row, "actionId");
    meeting.originDomain = reviewableOptionalText(*row, "originDomain");
    // Without a voiceReview object the four voice fields keep their initial values. Inside it each
    // is read on its own, so one may be set while another is not.
    if (const JSONObject* review = row->value(QStringLiteral("voiceReview")).objectValue()) {
        meeting.voiceCount = review->value(QStringLiteral("voices")).intValue();
        meeting.unattributedVoices = review->value(QStringLiteral("unattributedVoices")).intValue();
        meeting.namedVoices = review->value(QStringLiteral("namedVoices")).intValue();
        meeting.humanTouched = review->value(QStringLiteral("humanTouched")).boolValue();
    }
    return meeting;
}

// Joins date, clock time and duration in that order. The time is formatted to the chosen clock
// style and left out when empty.
QString ReviewableMeeting::dateLine(ClockStyle clock) const {
    QStringList parts{date};
    if (!time.isEmpty()) parts.append(clock_style::format(clock, time));
    parts.append(duration);
    return parts.join(QStringLiteral(" \u00B7 "));
}

// Counts of zero or below are skipped: 3 topics, no decisions and 1 action read "3 topics · 1
// action". When no count is left, the source text takes the line's place.
QString ReviewableMeeting::countsSummary() const {
    QStringList parts;
    if (topicCount > 0) parts.append(reviewableCountPart(topicCount, "topic"));
    if (decisionCount > 0) parts.append(reviewableCountPart(decisionCount, "decision"));
    if (actionCount > 0) parts.append(reviewableCountPart(actionCount, "action"));
    if (attendeeCount > 0) parts.append(reviewableCountPart(attendeeCount, "attendee"));
    return parts.isEmpty() ? source : parts.join(QStringLiteral(" \u00B7 "));
}

// The seed is threaded through each step, so every field read here affects the result. Meetings
// that compare equal must hash equal, so a field may be hashed only if equality compares it too.
size_t qHash(const ReviewableMeeting& meeting, size_t seed) {
    const auto optionalHash = [](const auto& value, size_t into) {
        // The leading flag separates an unset optional from one that holds 0, false or an empty
        // text.
        return value ? qHashMulti(into, true, *value) : qHashMulti(into, false);
    };
    seed = qHashMulti(seed, meeting.sessionId, meeting.title, meeting.date, meeting.time, meeting.domain,
                      meeting.duration, meeting.month, meeting.filename, meeting.source);
    seed = qHashMulti(seed, meeting.topicCount, meeting.decisionCount, meeting.actionCount, meeting.attendeeCount,
                      meeting.recordId, meeting.isMutable, meeting.librarySource);
    // The list holds pointers so that the optionals are not copied into it; their order is part of
    // the hash.
    for (const std::optional<QString>* text : {&meeting.derivedKind, &meeting.actionId, &meeting.originDomain})
        seed = optionalHash(*text, seed);
    for (const std::optional<qint64>* count : {&meeting.voiceCount, &meeting.unattributedVoices, &meeting.namedVoices})
        seed = optionalHash(*count, seed);
    return optionalHash(meeting.humanTouched, seed);
}
