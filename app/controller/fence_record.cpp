// Reading one fence entry.
#include "controller/fence_record.h"

// Decoding does not fail: a text field without a string becomes empty and a missing time becomes
// 0. Only headBefore stays optional, so that its absence can be told from an empty value.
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
           QStringLiteral("Open the thread on your Mac and check before releasing this.");
}
