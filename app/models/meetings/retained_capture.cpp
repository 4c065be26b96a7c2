// Decoding of unsaved and still-open captures, whose counts may come as numbers or numeric text,
// and their row labels.
#include "models/meetings/retained_capture.h"

#include <QLocale>
#include <QRegularExpression>

#include "models/json/lenient_fields.h"
#include "models/text/status_texts.h"

namespace {

// Counted in UTF-16 code units, as QString counts its size, not in visible characters.
constexpr qsizetype shortIdLength = 18;

// A JSON number's integral part; else a string of an optional sign and decimal digits only.
qint64 countAt(const JSONObject& object, const char* key) {
    const JSONValue value = object.value(QLatin1String(key));
    if (const std::optional<qint64> number = value.intValue()) return *number;
    // Static, so the pattern is built once. It is stricter than toLongLong, which would also
    // accept a number with spaces around it.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const std::optional<QString> text = value.stringValue();
    if (!text || !digits.match(*text).hasMatch()) return 0;
    bool parsed = false;
    const qint64 count = text->toLongLong(&parsed);
    // Digits too large for 64 bits pass the pattern but fail the conversion:
    // "99999999999999999999" counts as 0, just like a missing key.
    return parsed ? count : 0;
}

// The shared gate of both decoders: a missing, mistyped or empty id rejects the whole capture,
// which keeps the rule that sessionId is never empty. The id is not trimmed.
std::optional<QString> sessionIdOf(const JSONObject& object) {
    std::optional<QString> sessionId = object.value(QStringLiteral("sessionId")).stringValue();
    if (!sessionId || sessionId->isEmpty()) return std::nullopt;
    return sessionId;
}

// The shortest decimal that reads back as the same number, with ".0" on whole numbers.
QString hoursText(double hours) {
    QString text = QString::number(hours, 'g', QLocale::FloatingPointShortest);
    // The shortest form of 3 is "3", which becomes "3.0", while 2.5 stays as it is. A number in
    // exponent form, such as 1e+20, is left alone because ".0" after an exponent would not be a
    // number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

}  // namespace

QString shortCaptureId(const QString& sessionId) {
    if (sessionId.size() <= shortIdLength) return sessionId;
    return sessionId.left(shortIdLength) + status_texts::ellipsis;
}

std::optional<OrphanCapture> OrphanCapture::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> sessionId = sessionIdOf(*object);
    if (!sessionId) return std::nullopt;

    OrphanCapture capture;
    capture.sessionId = *sessionId;
    capture.chunkFiles = countAt(*object, "chunkFiles");
    // Stays unset when the key holds no number, so that label can leave the age out instead of
    // showing zero hours.
    capture.ageHours = object->value(QStringLiteral("ageHours")).doubleValue();
    capture.recovered = object->value(QStringLiteral("recovered")).boolValue().value_or(false);
    capture.recovering = object->value(QStringLiteral("recovering")).boolValue().value_or(false);
    // The server's own flag wins. Without one, a capture that is not yet recovered needs at least
    // two chunk files: 2 gives true, 1 gives false. The fallback reads recovered and chunkFiles,
    // so both must be filled before this step.
    capture.recoverable = object->value(QStringLiteral("recoverable"))
                              .boolValue()
                              .value_or(!capture.recovered && capture.chunkFiles > 1);
    capture.expiresAt = object->value(QStringLiteral("expiresAt")).stringValue().value_or(QString());
    return capture;
}

QList<OrphanCapture> OrphanCapture::decodeList(const JSONArray& elements) {
    return lenient_fields::decodeEach<OrphanCapture>(elements);
}

// Goes by the decoded flag alone, so a capture the server marks as recoverable is kept even while
// it is recovering or when its chunk count is 0.
QList<OrphanCapture> OrphanCapture::recoverableAmong(const QList<OrphanCapture>& captures) {
    QList<OrphanCapture> recoverable;
    for (const OrphanCapture& capture : captures)
        if (capture.recoverable) recoverable.append(capture);
    return recoverable;
}

QString OrphanCapture::label() const {
    const QString chunks =
        chunkFiles == 1 ? QStringLiteral("1 chunk") : QString::number(chunkFiles) + QStringLiteral(" chunks");
    const QString shortId = shortCaptureId(sessionId);
    // Tested before the age, so a capture under recovery shows no hours even when its age is
    // known.
    if (recovering) return shortId + QStringLiteral(" \u00B7 recovering \u00B7 ") + chunks;
    if (!ageHours) return shortId + status_texts::separator + chunks;
    return shortId + status_texts::separator + chunks + status_texts::separator + hoursText(*ageHours) +
           QStringLiteral("h");
}

std::optional<StrandedCapture> StrandedCapture::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> sessionId = sessionIdOf(*object);
    if (!sessionId) return std::nullopt;

    StrandedCapture capture;
    capture.sessionId = *sessionId;
    capture.idleMinutes = countAt(*object, "idleMinutes");
    capture.capturedMinutes = countAt(*object, "capturedMinutes");
    capture.chunks = countAt(*object, "chunks");
    // Without a flag one chunk is enough here, whereas an OrphanCapture needs two. chunks must be
    // read before this line and the next, since both fall back on it.
    capture.canSave = object->value(QStringLiteral("canSave")).boolValue().value_or(capture.chunks > 0);
    // The fallback follows chunks, not canSave: a reply with 3 chunks, canSave false and no state
    // still gets "ready". It never yields "no_speech", so that state has to come from the server.
    capture.transcriptState = object->value(QStringLiteral("transcriptState"))
                                  .stringValue()
                                  .value_or(capture.chunks >= 1 ? QStringLiteral("ready") : QStringLiteral("unknown"));
    return capture;
}

QList<StrandedCapture> StrandedCapture::decodeList(const JSONArray& elements) {
    return lenient_fields::decodeEach<StrandedCapture>(elements);
}

QString StrandedCapture::label() const {
    const QString shortId = shortCaptureId(sessionId);
    // Comes before the canSave test, so a capture without speech is never announced as ready to
    // save, even when canSave is true.
    if (transcriptState == QLatin1String("no_speech"))
        return shortId + QStringLiteral(" \u00B7 No usable speech detected; audio retained");
    if (canSave) {
        const QString idle = idleMinutes == 1 ? QStringLiteral("1 min idle")
                                              : QString::number(idleMinutes) + QStringLiteral(" min idle");
        return shortId + status_texts::separator + idle + QStringLiteral(" \u00B7 ready to save");
    }
    // Reached whenever canSave is false and the state is not "no_speech", whatever else
    // transcriptState holds, "ready" included.
    return shortId + QStringLiteral(" \u00B7 Transcript unavailable; audio retained");
}
