// Reading the session list cache file and the dropped counts with their summary.
#include "models/sessions/session_list_cache.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

#include "models/storage/bounded_file.h"
#include "models/search/search_recency.h"
#include "models/text/status_texts.h"

namespace {

// A JSON number cut toward zero (0 outside 64 bits), or a text that is a whole decimal number
// with an optional sign and nothing else; anything else 0.
qint64 cachedCount(const QJsonValue& value) {
    if (value.isDouble()) return JSONValue::fromJson(value).intValue().value_or(0);
    if (!value.isString()) return 0;
    const QString text = value.toString();
    qsizetype start = 0;
    // A sign only moves the start of the digit check. An empty text or a lone "-" then has nothing
    // left after start and counts as 0.
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) start = 1;
    if (start == text.size()) return 0;
    // The digits are checked by hand because toLongLong ignores white space around a number and
    // would take " 12" as 12.
    for (qsizetype index = start; index < text.size(); ++index)
        if (text.at(index) < QLatin1Char('0') || text.at(index) > QLatin1Char('9')) return 0;
    bool parsed = false;
    const qint64 count = text.toLongLong(&parsed);
    // A run of digits too large for 64 bits fails the conversion and gives 0, not the largest
    // count. "-5" passes as -5 and is raised to 0 later by SessionListDropped::counts.
    return parsed ? count : 0;
}

// Only texts, booleans and numbers of a cached row reach the row reader.
JSONValue cachedRow(const QJsonObject& object) {
    JSONObject members;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        // A null, an array or an object is left out, so the row reader sees that key as missing
        // rather than mistyped.
        if (value.isString() || value.isBool() || value.isDouble()) members.insert(it.key(), JSONValue::fromJson(value));
    }
    return JSONValue(std::move(members));
}

}  // namespace

SessionListDropped SessionListDropped::counts(qint64 age, qint64 limit, qint64 oversized) {
    return {std::max<qint64>(0, age), std::max<qint64>(0, limit), std::max<qint64>(0, oversized)};
}

SessionListDropped SessionListDropped::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    // A value that is no object means nothing was dropped: all three counts are 0.
    if (!object) return {};
    auto count = [object](const char* key) {
        return object->value(QLatin1String(key)).intValue().value_or(0);
    };
    return counts(count("age"), count("limit"), count("oversized"));
}

qint64 SessionListDropped::total() const {
    qint64 sum = 0;
    // Counts made by counts() are not negative, so the sum can only overflow upward and the
    // largest value is the right place to stop.
    for (const qint64 count : {age, limit, oversized})
        if (__builtin_add_overflow(sum, count, &sum)) return std::numeric_limits<qint64>::max();
    return sum;
}

std::optional<QString> SessionListDropped::summary() const {
    // Zero counts get no part of their own: age 3, limit 0 and oversized 1 read "3 older than 7
    // days · 1 too large not shown".
    if (total() < 1) return std::nullopt;
    QStringList parts;
    if (age > 0) parts << QString::number(age) + QStringLiteral(" older than 7 days");
    if (limit > 0) parts << QString::number(limit) + QStringLiteral(" over the cap");
    if (oversized > 0) parts << QString::number(oversized) + QStringLiteral(" too large");
    return parts.join(status_texts::separator) + QStringLiteral(" not shown");
}

QString SessionListCache::filePath(const QString& homeFolder) {
    return QDir(homeFolder).filePath(QStringLiteral("Library/Application Support/Kiv Control/") + fileName);
}

std::optional<SessionListCache> SessionListCache::load(const QString& path, const QDateTime& now,
                                                       const QTimeZone& zone) {
    const std::optional<QByteArray> bytes = readBoundedRegularFile(path, maxFileBytes);
    if (!bytes) return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject top = document.object();

    const QJsonValue savedAtValue = top.value(QLatin1String("savedAt"));
    // Without a readable savedAt the age of the list can't be judged, so the whole file is
    // refused. The members read after it fall back to defaults instead.
    if (!savedAtValue.isString()) return std::nullopt;
    const std::optional<QDateTime> savedAt = search_recency::parseStamp(savedAtValue.toString(), zone);
    // msecsTo is negative when savedAt lies after now, so such a file passes. An age of exactly
    // 604,800,000 ms still passes and one millisecond more does not. staleAfterSeconds plays no
    // part in this test.
    if (!savedAt || savedAt->msecsTo(now) > maxAgeSeconds * 1000) return std::nullopt;

    SessionListCache cache;
    cache.savedAt = *savedAt;
    // toObject gives an empty object for a missing or mistyped member, which makes every count 0.
    const QJsonObject dropped = top.value(QLatin1String("dropped")).toObject();
    cache.dropped = SessionListDropped::counts(cachedCount(dropped.value(QLatin1String("age"))),
                                               cachedCount(dropped.value(QLatin1String("limit"))),
                                               cachedCount(dropped.value(QLatin1String("oversized"))));
    const QJsonArray rows = top.value(QLatin1String("sessions")).toArray();
    // One row that is no object empties the whole list, though savedAt, dropped and enabled are
    // still returned. A row that is an object but can't be decoded is skipped alone. An empty
    // array passes the test and adds nothing.
    const bool allObjects = std::all_of(rows.begin(), rows.end(), [](const QJsonValue& row) { return row.isObject(); });
    if (allObjects) {
        for (const QJsonValue& row : rows)
            if (std::optional<ClaudeSession> session = ClaudeSession::decode(cachedRow(row.toObject())))
                cache.sessions.append(std::move(*session));
    }
    const QJsonValue enabled = top.value(QLatin1String("enabled"));
    // Only an explicit false turns this off; a missing or mistyped member counts as true.
    cache.enabled = enabled.isBool() ? enabled.toBool() : true;
    return cache;
}
