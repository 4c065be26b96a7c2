// A job run's duration text and stored form.
#include "models/pet/scheduled_job_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "models/pet/pet_record_json.h"

namespace {

// Longer than any run: keeps the whole-number arithmetic far from overflow.
constexpr double jobRunLongestLabelledSeconds = 1e12;

// Turns one stored entry into a run, or gives nothing if a needed part is missing. decodeList()
// calls it for each array element, so a refusal here refuses the whole list.
std::optional<ScheduledJobRun> scheduledJobRunFrom(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    using namespace pet_record_json;
    const Member<QString> id = text(object, QLatin1StringView("id"));
    const Member<QString> label = text(object, QLatin1StringView("label"));
    const Member<QString> script = text(object, QLatin1StringView("script"));
    const Member<QDateTime> startedAt = date(object, QLatin1StringView("startedAt"));
    const Member<QDateTime> finishedAt = date(object, QLatin1StringView("finishedAt"));
    // The start is judged differently from the other four: they must hold a value, while the start
    // fails the entry only when it was refused. An entry with no start still loads, with startedAt
    // left empty.
    if (!id.value || !label.value || !script.value || !finishedAt.value || startedAt.refused) return std::nullopt;
    return ScheduledJobRun{*id.value, *label.value, *script.value, startedAt.value, *finishedAt.value};
}

}  // namespace

std::optional<double> ScheduledJobRun::duration() const {
    if (!startedAt) return std::nullopt;
    // msecsTo() is negative when the finish lies before the start, as after a clock change; such a
    // run counts as 0 seconds.
    return std::max(0.0, static_cast<double>(startedAt->msecsTo(finishedAt)) / 1000.0);
}

QString ScheduledJobRun::durationLabel(double seconds) {
    // NaN and infinities must go before the rounding below, because std::llround has no defined
    // result for them.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Rounding comes before the unit is chosen, so 59.6 becomes 60 and reads "1m", not "60s".
    const qint64 whole = std::llround(std::min(seconds, jobRunLongestLabelledSeconds));
    if (whole <= 59) return QString::number(whole) + QLatin1Char('s');
    if (whole >= 3600) {
        const qint64 hours = whole / 3600;
        // Evaluated left to right: 3900 % 3600 is 300, and 300 / 60 gives 5, so 3900 reads "1h
        // 5m". Leftover seconds are dropped from one hour up, so 3659 reads "1h".
        const qint64 minutes = whole % 3600 / 60;
        if (minutes == 0) return QString::number(hours) + QLatin1Char('h');
        return QString::number(hours) + QStringLiteral("h ") + QString::number(minutes) + QLatin1Char('m');
    }
    const qint64 minutes = whole / 60;
    const qint64 rest = whole % 60;
    if (rest == 0) return QString::number(minutes) + QLatin1Char('m');
    return QString::number(minutes) + QStringLiteral("m ") + QString::number(rest) + QLatin1Char('s');
}

QByteArray ScheduledJobRun::encodeList(const QList<ScheduledJobRun>& runs) {
    QJsonArray array;
    for (const ScheduledJobRun& run : runs) {
        QJsonObject object{
            {QStringLiteral("id"), run.id},
            {QStringLiteral("label"), run.label},
            {QStringLiteral("script"), run.script},
            {QStringLiteral("finishedAt"), pet_record_json::referenceSeconds(run.finishedAt)},
        };
        if (run.startedAt) object.insert(QStringLiteral("startedAt"), pet_record_json::referenceSeconds(*run.startedAt));
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<ScheduledJobRun>> ScheduledJobRun::decodeList(const QByteArray& data) {
    const QJsonDocument document = QJsonDocument::fromJson(data);
    // Data that does not parse gives a null document, which is not an array either, so both cases
    // end here.
    if (!document.isArray()) return std::nullopt;
    QList<ScheduledJobRun> runs;
    for (const QJsonValue& value : document.array()) {
        std::optional<ScheduledJobRun> run = scheduledJobRunFrom(value);
        // One unreadable entry discards the runs already read. An empty array is different: it
        // yields an empty list, not nothing.
        if (!run) return std::nullopt;
        runs.append(std::move(*run));
    }
    return runs;
}
