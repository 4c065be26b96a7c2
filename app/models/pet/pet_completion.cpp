// The finished entry's stored form and label texts.
#include "models/pet/pet_completion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "models/pet/pet_session_lines.h"
#include "models/pet/pet_record_json.h"

namespace {

// The keys must match those petCompletionFrom reads. A required key that differs makes the whole
// list unreadable, and any other loses its value without an error.
QJsonObject petCompletionObject(const PetCompletion& entry) {
    return QJsonObject{
        {QStringLiteral("id"), entry.id},
        {QStringLiteral("sessionId"), entry.sessionId},
        {QStringLiteral("name"), entry.name},
        {QStringLiteral("provider"), entry.provider},
        {QStringLiteral("workspace"), entry.workspace},
        {QStringLiteral("finishedAt"), pet_record_json::referenceSeconds(entry.finishedAt)},
        {QStringLiteral("seen"), entry.seen},
        {QStringLiteral("summary"), entry.summary},
        {QStringLiteral("jobLabel"), entry.jobLabel},
        {QStringLiteral("jobScript"), entry.jobScript},
        {QStringLiteral("runsToday"), entry.runsToday},
        {QStringLiteral("runsDay"), entry.runsDay},
    };
}

std::optional<PetCompletion> petCompletionFrom(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    using namespace pet_record_json;
    const Member<QString> id = text(object, QLatin1StringView("id"));
    const Member<QString> sessionId = text(object, QLatin1StringView("sessionId"));
    const Member<QDateTime> finishedAt = date(object, QLatin1StringView("finishedAt"));
    // These three have no usable default, so a missing one rejects the entry just as a refused one
    // does.
    if (!id.value || !sessionId.value || !finishedAt.value) return std::nullopt;

    PetCompletion entry;
    entry.id = *id.value;
    entry.sessionId = *sessionId.value;
    entry.finishedAt = *finishedAt.value;
    // Each key is paired with the address of its field in the local entry, so one loop applies the
    // same rule to all the optional texts.
    const struct {
        const char* key;
        QString* field;
    } texts[] = {{"name", &entry.name},         {"provider", &entry.provider},   {"workspace", &entry.workspace},
                 {"summary", &entry.summary},   {"jobLabel", &entry.jobLabel},   {"jobScript", &entry.jobScript},
                 {"runsDay", &entry.runsDay}};
    for (const auto& member : texts) {
        const Member<QString> read = text(object, QLatin1StringView(member.key));
        // Missing and refused differ here: a missing text becomes empty and the entry still loads,
        // while a refused one rejects it.
        if (read.refused) return std::nullopt;
        *member.field = read.value.value_or(QString());
    }
    const Member<bool> seen = flag(object, QLatin1StringView("seen"));
    const Member<int> runsToday = integer(object, QLatin1StringView("runsToday"));
    if (seen.refused || runsToday.refused) return std::nullopt;
    entry.seen = seen.value.value_or(false);
    entry.runsToday = runsToday.value.value_or(0);
    return entry;
}

}  // namespace

QString PetCompletion::dayKey(const QDateTime& date, const QTimeZone& zone, QCalendar calendar) {
    // The zone is applied before the date is taken, since one instant can fall on two days: 23:30
    // UTC on March 7 is already March 8 one hour further east.
    const QCalendar::YearMonthDay parts = calendar.partsFromDate(date.toTimeZone(zone).date());
    // An invalid date has unspecified parts, which would print as large negative numbers; as zeros
    // they give "0000-00-00".
    const auto part = [](int value) { return value == QCalendar::Unspecified ? 0 : value; };
    return QString::asprintf("%04d-%02d-%02d", part(parts.year), part(parts.month), part(parts.day));
}

QString PetCompletion::runsLabel(const QDateTime& now, const QTimeZone& zone, QCalendar calendar) const {
    const int count = std::max(1, runsToday);
    QString label = QString::number(count) + (count == 1 ? QStringLiteral(" run") : QStringLiteral(" runs"));
    // The keys are compared as text, so zone and calendar must be those runsDay was made with, or
    // a run of today can lose its "today".
    if (runsDay == dayKey(now, zone, calendar)) label += QStringLiteral(" today");
    return label;
}

QString PetCompletion::compactAge(const QDateTime& date, const QDateTime& now) {
    return pet_session_lines::compactAge(date, now);
}

// Keeps the order of the list. An empty list is stored as "[]", which decodeList reads back as an
// empty list and not as a failure.
QByteArray PetCompletion::encodeList(const QList<PetCompletion>& completions) {
    QJsonArray array;
    for (const PetCompletion& entry : completions) array.append(petCompletionObject(entry));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<PetCompletion>> PetCompletion::decodeList(const QByteArray& data) {
    const QJsonDocument document = QJsonDocument::fromJson(data);
    // Bytes that do not parse give a null document, which is no array either, so this one test
    // covers both failures.
    if (!document.isArray()) return std::nullopt;
    QList<PetCompletion> completions;
    for (const QJsonValue& value : document.array()) {
        std::optional<PetCompletion> entry = petCompletionFrom(value);
        if (!entry) return std::nullopt;
        completions.append(std::move(*entry));
    }
    return completions;
}
