// Decoding of one meeting-audio verdict and its row texts.
#include "models/meetings/meeting_audio_watch.h"

#include <QRegularExpression>
#include <cmath>

#include "models/json/lenient_fields.h"
#include "models/time/locale_date_patterns.h"

namespace {

// Whole seconds and a zone designator only: a fraction or a blank instead of "T" is refused.
std::optional<QDateTime> internetDateTime(const JSONValue& value) {
    // Static, so the pattern is compiled once. It checks the shape only: "2024-13-40T10:00:00Z"
    // passes here and is turned away by the validity test further down.
    static const QRegularExpression shape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    const std::optional<QString> text = value.stringValue();
    if (!text || !shape.match(*text).hasMatch()) return std::nullopt;
    // The pattern has to run first, because Qt::ISODate on its own accepts more forms than this
    // function lets through.
    const QDateTime instant = QDateTime::fromString(*text, Qt::ISODate);
    if (!instant.isValid()) return std::nullopt;
    return instant;
}

// The instant is moved into the caller's zone before it is formatted, so the offset used in the
// reply never shows: 14:05 sent with "Z" reads as 16:05 in a zone two hours ahead of UTC.
QString timeOfDay(const QDateTime& instant, const QTimeZone& zone, const QLocale& locale) {
    return locale.toString(instant.toTimeZone(zone), locale_date_patterns::hourMinute(locale));
}

enum class PauseKind { storage, storageError, other };

// A missing reason and an unlisted one both give "other", so a paused row still gets a complete
// sentence when the phone reports something new. panelCaption() and notificationBody() both
// classify through here, which keeps their explanations of one pause in agreement.
PauseKind pauseKind(const std::optional<QString>& reason) {
    if (!reason) return PauseKind::other;
    if (*reason == QLatin1String("budget") || *reason == QLatin1String("overflow") || *reason == QLatin1String("quota"))
        return PauseKind::storage;
    if (*reason == QLatin1String("failed") || *reason == QLatin1String("permanent")) return PauseKind::storageError;
    return PauseKind::other;
}

}  // namespace

std::optional<MeetingAudioWatch> MeetingAudioWatch::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> sessionId = object->value(QStringLiteral("sessionId")).stringValue();
    if (!sessionId || sessionId->isEmpty()) return std::nullopt;
    const std::optional<QString> state = object->value(QStringLiteral("state")).stringValue();
    if (!state || state->isEmpty()) return std::nullopt;

    MeetingAudioWatch watch;
    watch.sessionId = *sessionId;
    watch.state = *state;
    // A boolean in the reply wins over the state, so a "stopped" row sent with false stays quiet.
    // Only when there is no boolean does the state decide, and then just "stopped" and "paused"
    // alert.
    watch.alert = object->value(QStringLiteral("alert"))
                      .boolValue()
                      .value_or(*state == QLatin1String("stopped") || *state == QLatin1String("paused"));
    // Missing silence becomes 0, which the texts show as "1 min". The heartbeat age below stays
    // optional instead, so an unknown age can be told from an age of zero.
    watch.silenceSeconds = object->value(QStringLiteral("silenceSeconds")).intValue().value_or(0);
    watch.heartbeatAgeSeconds = object->value(QStringLiteral("heartbeatAgeSeconds")).intValue();
    // A timestamp that is refused leaves its field empty and does not cost the row: the texts that
    // use these two times have wording for when they are absent.
    watch.lastChunkAt = internetDateTime(object->value(QStringLiteral("lastChunkAt")));
    watch.startedAt = internetDateTime(object->value(QStringLiteral("startedAt")));
    watch.pauseReason = object->value(QStringLiteral("pauseReason")).stringValue();
    watch.visibilityState = object->value(QStringLiteral("visibilityState")).stringValue();
    watch.bridgeProbe = object->value(QStringLiteral("bridgeProbe")).stringValue();
    return watch;
}

QList<MeetingAudioWatch> MeetingAudioWatch::decodeList(const JSONArray& elements) {
    return lenient_fields::decodeEach<MeetingAudioWatch>(elements);
}

QString MeetingAudioWatch::minutes(qint64 seconds) {
    // lround takes halves away from zero: 89 seconds give 1, 90 give 1.5 and so 2, and 20 give 0,
    // which the lower bound lifts to 1. The bound is written 1L because std::max needs both
    // arguments of the same type.
    const long rounded = std::lround(static_cast<double>(seconds) / 60.0);
    return QString::number(std::max(1L, rounded)) + QStringLiteral(" min");
}

// The start time is there to tell several captures apart, so it needs both more than one live
// capture and a known start. Without either the plain label is used.
QString MeetingAudioWatch::rowLabel(qsizetype amongLive, const QTimeZone& zone, const QLocale& locale) const {
    if (amongLive > 1 && startedAt) return QStringLiteral("Meeting audio, ") + timeOfDay(*startedAt, zone, locale);
    return QStringLiteral("Meeting audio");
}

// With 150 seconds of silence a "stopped" row reads "Stopped 3 min ago". "reaching" has no test of
// its own: it shares the last line with any state not named here.
QString MeetingAudioWatch::rowValue() const {
    const QString silence = minutes(silenceSeconds);
    if (state == QLatin1String("stopped")) return QStringLiteral("Stopped ") + silence + QStringLiteral(" ago");
    if (state == QLatin1String("paused")) return QStringLiteral("Paused on phone ") + silence;
    if (state == QLatin1String("delayed")) return QStringLiteral("Phone catching up");
    if (state == QLatin1String("phone_quiet")) return QStringLiteral("No word from phone ") + silence;
    if (state == QLatin1String("ending")) return QStringLiteral("Ending");
    return QStringLiteral("Reaching this computer");
}

// Only "paused" has its own wording; every other state gets the sentence about missing audio, so
// the caller decides which rows deserve a caption.
QString MeetingAudioWatch::panelCaption(const QTimeZone& zone, const QLocale& locale) const {
    if (state == QLatin1String("paused")) {
        // Each enumerator returns, so a paused row never runs on into the text below. A new
        // PauseKind needs a case here and in notificationBody(), or it would fall through to the
        // sentence about lost audio.
        switch (pauseKind(pauseReason)) {
        case PauseKind::storage:
            return QStringLiteral("The phone paused recording to protect its storage. Open Kiv on the phone.");
        case PauseKind::storageError:
            return QStringLiteral("A storage error on the phone paused recording. Open Kiv on the phone.");
        case PauseKind::other:
            return QStringLiteral("The phone paused recording. Open Kiv on the phone.");
        }
    }
    const QString since = lastChunkAt ? timeOfDay(*lastChunkAt, zone, locale) : QStringLiteral("the last chunk");
    return QStringLiteral("No audio has reached this computer since ") + since +
           QStringLiteral(". Unlock the phone and open Kiv to reconnect.");
}

// Splits on "paused" exactly as notificationBody() does; the two must keep the same split or title
// and body would tell different stories.
QString MeetingAudioWatch::notificationTitle() const {
    if (state == QLatin1String("paused")) return QStringLiteral("Meeting audio paused on your phone");
    return QStringLiteral("Meeting audio stopped reaching your computer");
}

std::optional<QString> MeetingAudioWatch::notificationSubtitle(const QTimeZone& zone, const QLocale& locale) const {
    if (!startedAt) return std::nullopt;
    return QStringLiteral("Meeting started ") + timeOfDay(*startedAt, zone, locale);
}

// The minutes come from silenceSeconds even for a pause. A "paused" row with reason "quota" and
// 600 seconds starts "Phone storage paused the recording 10 min ago."
QString MeetingAudioWatch::notificationBody() const {
    const QString silence = minutes(silenceSeconds);
    if (state == QLatin1String("paused")) {
        switch (pauseKind(pauseReason)) {
        case PauseKind::storage:
            return QStringLiteral("Phone storage paused the recording ") + silence +
                   QStringLiteral(" ago. Open Kiv on your phone.");
        case PauseKind::storageError:
            return QStringLiteral("A storage error on your phone paused the recording ") + silence +
                   QStringLiteral(" ago. Open Kiv on your phone.");
        case PauseKind::other:
            return QStringLiteral("Your phone paused the recording ") + silence +
                   QStringLiteral(" ago. Open Kiv on your phone.");
        }
    }
    return QStringLiteral("No audio from your phone for ") + silence +
           QStringLiteral(". Unlock your phone and open Kiv to reconnect.");
}
