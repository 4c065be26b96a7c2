/*
 * Decodes the answers of the naming exchange and derives from them the counts and the decision
 * whether a preview may be applied. The receipt and the batch decode their meetings into fields
 * once, while member outcomes and several counts are worked out from the kept raw object at each
 * call. Sums over meetings select them by status, and canApply combines the kind, HTTP status,
 * eligible entries, hash and expiry. Nothing is cached, so a caller that needs a count repeatedly
 * should hold on to the result.
 */
#include "models/voices/held_naming_receipt.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "models/time/internet_date_time.h"
#include "models/json/lenient_fields.h"
#include "models/text/user_perceived_text.h"

namespace {

const QString namingReady = QStringLiteral("ready");
const QString namingNoTranscriptPosition = QStringLiteral("no_transcript_position");
// Measured in user-perceived characters, not in UTF-16 units or bytes.
constexpr qsizetype namingPreviewHashLength = 64;

std::optional<QString> namingIdentifier(const JSONObject& object, const QString& key) {
    std::optional<QString> text = object.value(key).stringValue();
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

// Negative numbers and their order kept: these are shown as the server sent them.
QList<qint64> namingIntegers(const JSONObject& object, const QString& key) {
    // Elements that are no integer are skipped and duplicates stay: [3, "x", -1, 3] gives 3, -1,
    // 3. The size of this list can therefore be smaller than that of the array sent.
    QList<qint64> numbers;
    if (const JSONArray* elements = object.value(key).arrayValue())
        for (const JSONValue& element : *elements)
            if (const std::optional<qint64> number = element.intValue()) numbers.append(*number);
    return numbers;
}

// Reads the same "members" key that the receipt also decodes as plain sample references; here the
// entries keep their statuses.
QList<HeldNamingMemberOutcome> namingOutcomes(const JSONObject& raw) {
    return lenient_fields::decodeEach<HeldNamingMemberOutcome>(raw.value(QStringLiteral("members")));
}

// Adds up the labelled counts of meetings whose status is exactly one of those given. With applied
// 4, reverted 3 and ready 2, asking for ready and applied gives 6.
qint64 namingLabelledWhere(const QList<HeldNamingMeeting>& meetings, std::initializer_list<QLatin1String> statuses) {
    qint64 total = 0;
    for (const HeldNamingMeeting& meeting : meetings)
        if (std::find(statuses.begin(), statuses.end(), meeting.status) != statuses.end()) total += meeting.labelled;
    return total;
}

}  // namespace

std::optional<HeldNamingPlayback> HeldNamingPlayback::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> sessionId = namingIdentifier(*object, QStringLiteral("sessionId"));
    const std::optional<qint64> chunk = lenient_fields::optionalNumber(*object, QStringLiteral("chunkIndex"));
    const std::optional<qint64> position = lenient_fields::optionalNumber(*object, QStringLiteral("position"));
    // The numbers are read as optionals so that a missing one is refused while 0, a valid first
    // chunk or position, is accepted.
    if (!sessionId || !chunk || *chunk < 0 || !position || *position < 0) return std::nullopt;
    return HeldNamingPlayback{std::move(*sessionId), *chunk, *position};
}

QString HeldNamingPlayback::id() const {
    // The numbers come last and contain no "#", so the id stays unambiguous even if the session
    // does contain one: session "a#b", chunk 2, position 17 gives "a#b#2#17".
    return sessionId + QLatin1Char('#') + QString::number(chunkIndex) + QLatin1Char('#') + QString::number(position);
}

std::optional<HeldNamingMeeting> HeldNamingMeeting::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> sessionId = namingIdentifier(*object, QStringLiteral("sessionId"));
    if (!sessionId) return std::nullopt;
    HeldNamingMeeting meeting;
    // The whole object is kept because copySummaries reads keys that have no field of their own.
    meeting.raw = *object;
    meeting.sessionId = std::move(*sessionId);
    meeting.status = lenient_fields::text(*object, QStringLiteral("status"), meeting.status);
    meeting.error = lenient_fields::optionalText(*object, QStringLiteral("error"));
    meeting.named = namingIntegers(*object, QStringLiteral("namedChunks"));
    meeting.wider = namingIntegers(*object, QStringLiteral("widerChunks"));
    // Must follow the two lists, whose sizes form the fallback: named chunks [1, 2] and wider
    // chunks [5] give 3 when no count is sent.
    meeting.labelled =
        lenient_fields::number(*object, QStringLiteral("labelled"), meeting.named.size() + meeting.wider.size());
    meeting.roomRisk = lenient_fields::boolean(*object, QStringLiteral("roomRisk"), false);
    meeting.labelsNewerThanGraph = lenient_fields::boolean(*object, QStringLiteral("labelsNewerThanGraph"), false);
    meeting.playback = lenient_fields::decodeEach<HeldNamingPlayback>(object->value(QStringLiteral("playback")));
    return meeting;
}

QStringList HeldNamingMeeting::copySummaries() const {
    const JSONValue receipts = raw.value(QStringLiteral("receipts"));
    const JSONValue copies = raw.value(QStringLiteral("copies"));
    // The copies are consulted only if "receipts" is no array; an empty receipts array still wins
    // and yields no lines.
    const JSONArray* entries = receipts.arrayValue() ? receipts.arrayValue() : copies.arrayValue();
    QStringList lines;
    if (!entries) return lines;
    for (const JSONValue& entry : *entries) {
        const JSONObject* object = entry.objectValue();
        if (!object) continue;
        const std::optional<QString> copy = lenient_fields::optionalText(*object, QStringLiteral("copy"));
        if (!copy) continue;
        // An entry without its own status takes that of the meeting. In an applied meeting, copy
        // "main" with error "locked" reads "main: applied — locked".
        QString line = *copy + QStringLiteral(": ") + lenient_fields::text(*object, QStringLiteral("status"), status);
        if (const std::optional<QString> error = lenient_fields::optionalText(*object, QStringLiteral("error")))
            line += QStringLiteral(" \u2014 ") + *error;
        lines.append(line);
    }
    return lines;
}

std::optional<HeldNamingMemberOutcome> HeldNamingMemberOutcome::decode(const JSONValue& value) {
    std::optional<HeldSampleRef> sample = HeldSampleRef::decode(value);
    if (!sample) return std::nullopt;
    // Dereferencing needs no check of its own: the sample decoder has already returned nullopt for
    // anything but an object.
    const JSONObject& object = *value.objectValue();
    HeldNamingMemberOutcome outcome;
    outcome.sample = std::move(*sample);
    outcome.status = lenient_fields::text(object, QStringLiteral("status"), outcome.status);
    outcome.enrollmentStatus = lenient_fields::text(object, QStringLiteral("enrollmentStatus"), outcome.enrollmentStatus);
    outcome.labelStatus = lenient_fields::text(object, QStringLiteral("labelStatus"), outcome.labelStatus);
    outcome.audioStatus = lenient_fields::text(object, QStringLiteral("audioStatus"), outcome.audioStatus);
    outcome.position = lenient_fields::optionalNumber(object, QStringLiteral("position"));
    outcome.reason = lenient_fields::optionalText(object, QStringLiteral("reason"));
    return outcome;
}

bool HeldNamingMemberOutcome::hasNoTranscriptPosition() const {
    // Either field may carry the marker, and a sample that has it in both still counts once in
    // noTranscriptCount.
    return labelStatus == namingNoTranscriptPosition || status == namingNoTranscriptPosition;
}

// Unlike the decode functions this cannot refuse its input: empty details still give a receipt,
// which canApply then turns down because its kind is not "preview".
HeldNamingReceipt::HeldNamingReceipt(const JSONObject& details) : raw(details) {
    kind = lenient_fields::text(details, QStringLiteral("kind"), kind);
    // Prefers "speaker", then "name", then the initial value of the field.
    speaker = lenient_fields::optionalText(details, QStringLiteral("speaker"))
                  .value_or(lenient_fields::text(details, QStringLiteral("name"), speaker));
    previewHash = lenient_fields::optionalText(details, QStringLiteral("previewHash"));
    expiresAt = expiryOf(details.value(QStringLiteral("expiresAt")));
    owner = lenient_fields::boolean(details, QStringLiteral("owner"), false);
    ownerWarning = lenient_fields::optionalText(details, QStringLiteral("ownerWarning"));
    requiresListening = lenient_fields::boolean(details, QStringLiteral("requiresListening"), false);
    meetings = lenient_fields::decodeEach<HeldNamingMeeting>(details.value(QStringLiteral("meetings")));
    batchId = lenient_fields::optionalText(details, QStringLiteral("batchId"));
    undoHandle = lenient_fields::optionalText(details, QStringLiteral("undoHandle"));
    members = lenient_fields::decodeEach<HeldSampleRef>(details.value(QStringLiteral("members")));
    // Details without a status keep the initial 200, so canApply treats them as a successful
    // answer.
    httpStatus = lenient_fields::number(details, QStringLiteral("httpStatus"), httpStatus);
}

std::optional<QDateTime> HeldNamingReceipt::expiryOf(const JSONValue& value) {
    if (const std::optional<double> milliseconds = value.doubleValue()) {
        // Beyond a few hundred million years QDateTime has no such instant.
        if (!std::isfinite(*milliseconds) || std::fabs(*milliseconds) > 1e16) return std::nullopt;
        // The bound above also keeps the value well inside qint64, whose limit is about 9.2e18, so
        // the cast is defined. Rounding down means a fraction cannot extend the expiry: 1500.7
        // becomes 1500 and -0.5 becomes -1.
        return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(*milliseconds)), QTimeZone::utc());
    }
    if (const std::optional<QString> text = value.stringValue()) return internet_date_time::parse(*text);
    return std::nullopt;
}

QString HeldNamingReceipt::id() const {
    // Receipts that have neither hash nor batch share an id when their kind is the same, so the id
    // is not unique in general.
    return previewHash.value_or(batchId.value_or(kind));
}

qint64 HeldNamingReceipt::enrolled() const {
    return lenient_fields::number(raw, QStringLiteral("enrolled"));
}

qint64 HeldNamingReceipt::deleted() const {
    return lenient_fields::number(raw, QStringLiteral("deleted"));
}

std::optional<qint64> HeldNamingReceipt::profileEmbeddings() const {
    // Stays optional so that a profile size that was not reported is not shown as 0.
    return lenient_fields::optionalNumber(raw, QStringLiteral("profileEmbeddings"));
}

QList<HeldNamingMemberOutcome> HeldNamingReceipt::memberOutcomes() const {
    return namingOutcomes(raw);
}

qint64 HeldNamingReceipt::restoredSegments() const {
    return namingLabelledWhere(meetings, {QLatin1String("reverted")});
}

bool HeldNamingReceipt::partial() const {
    return lenient_fields::boolean(raw, QStringLiteral("partial"), false);
}

qint64 HeldNamingReceipt::noTranscriptCount() const {
    // Works on decoded outcomes, so an entry without a usable session or chunk is left out here
    // although eligibleSamples may count it.
    const QList<HeldNamingMemberOutcome> outcomes = memberOutcomes();
    return std::count_if(outcomes.begin(), outcomes.end(),
                         [](const HeldNamingMemberOutcome& outcome) { return outcome.hasNoTranscriptPosition(); });
}

qint64 HeldNamingReceipt::eligibleSamples() const {
    qint64 count = 0;
    if (const JSONArray* entries = raw.value(QStringLiteral("members")).arrayValue())
        for (const JSONValue& entry : *entries)
            if (const JSONObject* object = entry.objectValue()) {
                const QString status = lenient_fields::text(*object, QStringLiteral("status"));
                if (status == namingReady || status == namingNoTranscriptPosition) ++count;
            }
    return count;
}

qint64 HeldNamingReceipt::labelled() const {
    return namingLabelledWhere(meetings, {QLatin1String("ready"), QLatin1String("applied")});
}

bool HeldNamingReceipt::canApply(const Clock& clock) const {
    // The order matters: the hash and the expiry are tested for presence before they are
    // dereferenced. The boundaries include both ends of the text, so 64 characters give 65 of
    // them, hence the minus 1. An expiry equal to the current time is already too late.
    return kind == QLatin1String("preview") && httpStatus == 200 && eligibleSamples() > 0 && previewHash &&
           user_perceived_text::boundaries(*previewHash).size() - 1 == namingPreviewHashLength && expiresAt && *expiresAt > clock.now();
}

bool HeldNamingReceipt::canApply(const Clock& clock, bool ownerAcknowledged, bool listened) const {
    // An acknowledgement matters only if the receipt asks for it. With owner true and
    // requiresListening false, ownerAcknowledged decides and listened is ignored; neither can
    // rescue a preview that the plain check rejects.
    return canApply(clock) && (!owner || ownerAcknowledged) && (!requiresListening || listened);
}

std::optional<HeldNamingBatch> HeldNamingBatch::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> batchId = namingIdentifier(*object, QStringLiteral("batchId"));
    if (!batchId) return std::nullopt;
    HeldNamingBatch batch;
    // Kept whole because memberOutcomes and profileEmbeddings read from it later; a batch filled
    // in without it reports no outcomes.
    batch.raw = *object;
    batch.batchId = std::move(*batchId);
    batch.speaker = lenient_fields::text(*object, QStringLiteral("speaker"), batch.speaker);
    batch.status = lenient_fields::text(*object, QStringLiteral("status"), batch.status);
    batch.undoHandle = lenient_fields::optionalText(*object, QStringLiteral("undoHandle"));
    batch.meetings = lenient_fields::decodeEach<HeldNamingMeeting>(object->value(QStringLiteral("meetings")));
    return batch;
}

bool HeldNamingBatch::needsReview() const {
    // Compares exact texts, so the default "unknown" of a batch without a status does not ask for
    // review.
    return status == QLatin1String("interrupted") || status == QLatin1String("partial");
}

QList<HeldNamingMemberOutcome> HeldNamingBatch::memberOutcomes() const {
    return namingOutcomes(raw);
}

std::optional<qint64> HeldNamingBatch::profileEmbeddings() const {
    return lenient_fields::optionalNumber(raw, QStringLiteral("profileEmbeddings"));
}
