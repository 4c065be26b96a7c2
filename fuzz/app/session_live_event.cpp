// One event line of a session's live stream: an event comes out exactly for a JSON object with a
// string "kind" and a whole-number "seq" a double holds exactly, with a valid time, and the same
// from the line's bytes as from its text.

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>

#include "fuzz_target.h"
#include "models/sessions/session_live_event.h"

KIV_FUZZ_TARGET(session_live_event) {
    const QByteArray line(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1767323045000, QTimeZone::utc());
    const std::optional<SessionLiveEvent> event = SessionLiveEvent::parse(line, now);

    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QJsonObject object = document.object();
    const double seq = object.value(QStringLiteral("seq")).toDouble(0.5);
    const bool wellFormed = document.isObject() && object.value(QStringLiteral("kind")).isString() &&
                            object.value(QStringLiteral("seq")).isDouble() && std::trunc(seq) == seq &&
                            std::fabs(seq) <= 9007199254740992.0;
    KIV_FUZZ_PROMISE(event.has_value() == wellFormed);
    if (!event) return;
    KIV_FUZZ_PROMISE(event->at.isValid());
    KIV_FUZZ_PROMISE(event->seq == static_cast<qint64>(seq));
    KIV_FUZZ_PROMISE(event->kind == object.value(QStringLiteral("kind")).toString());
    if (event->stateSince) KIV_FUZZ_PROMISE(event->stateSince->isValid());
    const QString text = QString::fromUtf8(line);
    if (text.toUtf8() == line) KIV_FUZZ_PROMISE(SessionLiveEvent::parse(QStringView(text), now) == event);
    SessionLiveToolLine{event->seq, event->verb.value_or(QString()), event->target.value_or(QString())}.line();
}
