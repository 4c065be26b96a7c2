// Reading one fence entry.
#include "controller/settings/fence_record.h"

#include <QDateTime>
#include <algorithm>

FenceRecord FenceRecord::decode(const JSONObject& entry) {
    auto text = [&entry](const char* key) { return entry.value(QLatin1String(key)).stringValue(); };
    FenceRecord record;
    record.target = text("target").value_or(QString());
    record.provider = text("provider").value_or(QString());
    record.reason = text("reason").value_or(QString());
    record.headBefore = text("headBefore");
    record.turnId = text("turnId").value_or(QString());
    record.fencedAt = entry.value(QStringLiteral("fencedAt")).doubleValue().value_or(0);
    return record;
}

QString FenceRecord::explanation() {
    return QStringLiteral("An earlier turn on this thread may or may not have been delivered. ") +
           QStringLiteral("Open the thread on your computer and check before releasing this.");
}

QString FenceRecord::fencedAtLabel(const QLocale& locale, const QTimeZone& zone) const {
    if (!(fencedAt > 0)) return QStringLiteral("unknown time");
    // Beyond the last representable day a hostile time would not even convert to an integer.
    constexpr double latestMilliseconds = 8.64e15;
    const QDateTime stamp =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::min(fencedAt, latestMilliseconds)), zone);
    return locale.toString(stamp, QStringLiteral("MMM d, HH:mm"));
}
