// Reading task rows and their scheduled time.
#include "models/tasks/task_row.h"

#include "models/time/internet_date_time.h"
#include "models/json/lenient_fields.h"

namespace {

// The value of `count` ASCII digits at `position`; -1 when one of them is not a digit.
int taskRunAtDigits(QStringView text, qsizetype position, int count) {
    int value = 0;
    for (qsizetype index = position; index < position + count; ++index) {
        const char16_t character = text[index].unicode();
        if (character < u'0' || character > u'9') return -1;
        value = value * 10 + (character - u'0');
    }
    return value;
}

// "yyyy-MM-dd HH:mm" exactly, the form the app writes when it schedules a task, as that minute
// in the zone. Read by hand, since Qt's pattern reader also takes one-digit fields and its
// locale's digits.
std::optional<QDateTime> taskLocalRunAt(QStringView text, const QTimeZone& zone) {
    if (text.size() != 16 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':')
        return std::nullopt;
    const int year = taskRunAtDigits(text, 0, 4);
    const int month = taskRunAtDigits(text, 5, 2);
    const int dayOfMonth = taskRunAtDigits(text, 8, 2);
    const int hour = taskRunAtDigits(text, 11, 2);
    const int minute = taskRunAtDigits(text, 14, 2);
    // A non-digit gives -1, which QDate would take as a year before the common era.
    if (year < 0 || month < 0 || dayOfMonth < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    const QDate day(year, month, dayOfMonth);
    if (!day.isValid()) return std::nullopt;
    const QDateTime moment(day, QTime(hour, minute), zone);
    if (!moment.isValid()) return std::nullopt;
    return moment;
}

std::optional<bool> taskFlag(const JSONObject& object, const QString& key) { return object.value(key).boolValue(); }

}  // namespace

std::optional<TaskRow> TaskRow::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> id = object->value(QStringLiteral("id")).stringValue();
    if (!id || id->isEmpty()) return std::nullopt;
    using lenient_fields::text;
    TaskRow row;
    row.id = *id;
    row.ref = text(*object, QStringLiteral("ref"));
    row.domain = text(*object, QStringLiteral("domain"));
    row.title = text(*object, QStringLiteral("title"));
    row.column = text(*object, QStringLiteral("column"));
    row.section = text(*object, QStringLiteral("section"));
    row.due = taskFlag(*object, QStringLiteral("due"));
    row.missed = taskFlag(*object, QStringLiteral("missed"));
    row.failed = taskFlag(*object, QStringLiteral("failed"));
    row.late = taskFlag(*object, QStringLiteral("late"));
    row.carriedOver = taskFlag(*object, QStringLiteral("carriedOver"));
    row.runAt = text(*object, QStringLiteral("runAt"));
    row.text = text(*object, QStringLiteral("text"), row.title);
    row.source = text(*object, QStringLiteral("source"));
    const QString stage = text(*object, QStringLiteral("stage"));
    if (stage == QLatin1String("active") || stage == QLatin1String("review")) row.stage = stage;
    row.doneWhen = text(*object, QStringLiteral("doneWhen"));
    row.checked = lenient_fields::boolean(*object, QStringLiteral("checked"), false);
    row.agentState = text(*object, QStringLiteral("agentState"));
    return row;
}

QList<TaskRow> TaskRow::decodeList(const JSONValue& value) { return lenient_fields::decodeEach<TaskRow>(value); }

std::optional<QDateTime> TaskRow::runAtDate(const QTimeZone& zone) const {
    const QStringView trimmed = QStringView(runAt).trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (std::optional<QDateTime> instant = internet_date_time::parse(trimmed)) return instant;
    return taskLocalRunAt(trimmed, zone);
}
