// Reading the brief settings from a reply, writing the patch, and the two derived labels.
#include "models/settings/morning_brief_settings.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QVariantList>
#include <algorithm>

namespace {

using Settings = MorningBriefSettings;

// The fallback stands in only when there is no string at the key; an empty string that is present
// is kept.
QString stringOr(const JSONObject& object, const char* key, const QString& fallback) {
    return object.value(QLatin1String(key)).stringValue().value_or(fallback);
}

std::optional<QString> optionalString(const JSONObject& object, const char* key) {
    return object.value(QLatin1String(key)).stringValue();
}

// The objects of an array member that carry a string "id", in order; nothing for anything else.
QList<const JSONObject*> identifiedObjects(const JSONObject& object, const char* key) {
    // Holds pointers to the entries rather than copies, so the result must not outlive the JSON it
    // was read from.
    QList<const JSONObject*> found;
    if (const JSONArray* elements = object.value(QLatin1String(key)).arrayValue()) {
        for (const JSONValue& element : *elements) {
            const JSONObject* entry = element.objectValue();
            if (entry && entry->value(QStringLiteral("id")).stringValue()) found.append(entry);
        }
    }
    return found;
}

// Dereferences without a check, so pass only objects that came through identifiedObjects, which
// has already required a string "id".
QString idOf(const JSONObject& object) { return *object.value(QStringLiteral("id")).stringValue(); }

Settings::SourceSpec sourceSpec(const JSONObject& entry) {
    Settings::SourceSpec spec;
    spec.id = idOf(entry);
    // Needs the id set on the line before, since a source without a label shows its id.
    spec.label = stringOr(entry, "label", spec.id);
    spec.description = stringOr(entry, "description", QString());
    if (const JSONObject* options = entry.value(QStringLiteral("options")).objectValue()) {
        for (auto member = options->cbegin(); member != options->cend(); ++member) {
            const JSONObject* option = member.value().objectValue();
            // An option needs a string "type" to be listed; without one it is skipped and the
            // other options of the source are still read. The remaining members are optional, and
            // the label falls back to the option's key.
            if (!option || !option->value(QStringLiteral("type")).stringValue()) continue;
            Settings::OptionSpec made;
            made.key = member.key();
            made.type = *option->value(QStringLiteral("type")).stringValue();
            made.label = stringOr(*option, "label", made.key);
            made.unit = optionalString(*option, "unit");
            made.placeholder = optionalString(*option, "placeholder");
            made.min = option->value(QStringLiteral("min")).intValue();
            made.max = option->value(QStringLiteral("max")).intValue();
            made.defaultValue = option->value(QStringLiteral("default"));
            spec.options.append(made);
        }
    }
    // By code point, the order the server's keys are meant to be read in.
    std::sort(spec.options.begin(), spec.options.end(),
              [](const Settings::OptionSpec& a, const Settings::OptionSpec& b) {
                  return QString::compare(a.key, b.key, Qt::CaseSensitive) < 0;
              });
    return spec;
}

// Reads one entry of the run list and never fails: absent texts get defaults, and the message
// number, preview and error message stay unset when they cannot be read.
Settings::Run run(const JSONObject& entry) {
    Settings::Run made;
    made.id = idOf(entry);
    made.trigger = stringOr(entry, "trigger", QStringLiteral("scheduled"));
    made.firedAt = stringOr(entry, "firedAt", QString());
    made.status = stringOr(entry, "status", QStringLiteral("unknown"));
    made.globalMsgNum = entry.value(QStringLiteral("globalMsgNum")).intValue();
    made.preview = optionalString(entry, "preview");
    if (const JSONObject* error = entry.value(QStringLiteral("error")).objectValue())
        made.errorMessage = optionalString(*error, "message");
    // Sections without an id are left out here and so do not count in the total of sectionsLabel.
    // One without a state becomes "pending", which counts in that total but neither as present nor
    // as not delivered.
    for (const JSONObject* section : identifiedObjects(entry, "sections")) {
        const QString id = idOf(*section);
        made.sections.append({id, stringOr(*section, "label", id), stringOr(*section, "state", QStringLiteral("pending"))});
    }
    return made;
}

}  // namespace

// Only a "config" object with string "time" and "timezone" is required; without them there are no
// settings at all. Everything else falls back to a default or is skipped entry by entry, so one
// malformed source, day or run does not lose the rest.
std::optional<MorningBriefSettings> MorningBriefSettings::decode(const JSONObject& details) {
    const JSONObject* config = details.value(QStringLiteral("config")).objectValue();
    if (!config) return std::nullopt;
    const std::optional<QString> time = optionalString(*config, "time");
    const std::optional<QString> timezone = optionalString(*config, "timezone");
    if (!time || !timezone) return std::nullopt;

    MorningBriefSettings settings;
    settings.time = *time;
    settings.timezone = *timezone;
    settings.enabled = config->value(QStringLiteral("enabled")).boolValue().value_or(true);
    // Elements that are not integers are dropped; the others keep their order, with no range check
    // and no removal of repeats.
    if (const JSONArray* days = config->value(QStringLiteral("days")).arrayValue()) {
        for (const JSONValue& day : *days)
            if (const std::optional<qint64> number = day.intValue()) settings.days.append(*number);
    }
    settings.model = optionalString(*config, "model");
    for (const JSONObject* entry : identifiedObjects(*config, "sources")) {
        Source source;
        source.id = idOf(*entry);
        // A source that does not say is off, whereas the brief as a whole defaults to on.
        source.enabled = entry->value(QStringLiteral("enabled")).boolValue().value_or(false);
        if (const JSONObject* options = entry->value(QStringLiteral("options")).objectValue()) source.options = *options;
        settings.sources.append(source);
    }
    settings.closingInstruction = stringOr(*config, "closingInstruction", QString());
    settings.updatedAt = stringOr(*config, "updatedAt", QString());

    // This "sources" list sits beside "config", not inside it: it describes the sources and their
    // options, while the one in config holds the chosen switches and values.
    for (const JSONObject* entry : identifiedObjects(details, "sources")) settings.catalog.append(sourceSpec(*entry));
    const JSONObject* status = details.value(QStringLiteral("status")).objectValue();
    const JSONObject noStatus;
    settings.nextRunAt = optionalString(status ? *status : noStatus, "nextRunAt");
    settings.gate = stringOr(status ? *status : noStatus, "gate", QStringLiteral("ready"));
    // Falls back to the brief's own zone, so settings.timezone must be assigned before this point.
    settings.serverTimezone = stringOr(status ? *status : noStatus, "serverTimezone", settings.timezone);
    for (const JSONObject* entry : identifiedObjects(details, "runs")) settings.runs.append(run(*entry));
    if (const JSONObject* coverage = details.value(QStringLiteral("coverage")).objectValue()) {
        for (const JSONObject* entry : identifiedObjects(*coverage, "sources")) {
            const QString summary = stringOr(*entry, "summary", QString());
            // Coverage without a summary text is not stored, so a lookup by that source's id finds
            // no entry.
            if (summary.isEmpty()) continue;
            settings.coverage.insert(idOf(*entry), {stringOr(*entry, "state", QStringLiteral("runtime")), summary});
        }
    }
    return settings;
}

// Returns a copy of the first catalog entry with this id, or nothing for a source the catalog does
// not list.
std::optional<MorningBriefSettings::SourceSpec> MorningBriefSettings::spec(const QString& sourceID) const {
    for (const SourceSpec& entry : catalog)
        if (entry.id == sourceID) return entry;
    return std::nullopt;
}

// Carries only the configuration: run history, catalog, coverage, status values and updatedAt are
// read by decode but not sent back. Lists go out whole, so sources the catalog does not describe
// keep their place and their options.
QVariantMap MorningBriefSettings::patch() const {
    QVariantList dayList;
    for (const qint64 day : days) dayList.append(day);
    QVariantList sourceList;
    for (const Source& source : sources) {
        QVariantMap options;
        for (auto option = source.options.cbegin(); option != source.options.cend(); ++option)
            options.insert(option.key(), option.value().foundationValue());
        sourceList.append(QVariantMap{{QStringLiteral("id"), source.id},
                                      {QStringLiteral("enabled"), source.enabled},
                                      {QStringLiteral("options"), options}});
    }
    // An unset model is written as an explicit null instead of being left out, so the patch has
    // the same keys every time.
    return {
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("time"), time},
        {QStringLiteral("timezone"), timezone},
        {QStringLiteral("days"), dayList},
        {QStringLiteral("model"), model ? QVariant(*model) : QVariant::fromValue(nullptr)},
        {QStringLiteral("sources"), sourceList},
        {QStringLiteral("closingInstruction"), closingInstruction},
    };
}

// Reads the stamp as an instant, then shows it in the brief's time zone: 13:05:00.000Z with a zone
// two hours ahead gives 3:05 PM after the short day name. A stamp that does not fit the pattern
// gives no label.
std::optional<QString> MorningBriefSettings::nextRunLabel(const QLocale& locale) const {
    if (!nextRunAt) return std::nullopt;
    // Parsed by hand: Qt would also take a stamp without fractional seconds, which gives no label.
    static const QRegularExpression internetDateTime(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})\\.(\\d+)(Z|[+-]\\d{2}:\\d{2})$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = internetDateTime.match(*nextRunAt);
    if (!match.hasMatch()) return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Fraction digits are cut or padded on the right to milliseconds: "5" becomes 500 and "123456"
    // becomes 123. Converting "5" directly would give 5 ms.
    const QTime clock(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                      match.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt());
    // The pattern checks only digit counts, so month 13, hour 25 or second 60 gets this far and is
    // refused here.
    if (!date.isValid() || !clock.isValid()) return std::nullopt;
    const QString zone = match.captured(8);
    int offsetSeconds = 0;
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59) return std::nullopt;
        // The sign applies to hours and minutes together: "-05:30" gives -(5 * 3600 + 30 * 60) =
        // -19800 seconds.
        offsetSeconds = (zone.at(0) == QLatin1Char('-') ? -1 : 1) * (hours * 3600 + minutes * 60);
    }
    const QDateTime instant(date, clock, QTimeZone(offsetSeconds));
    QTimeZone shownIn(timezone.toUtf8());
    // A zone name this system does not know falls back to the local zone, so the label still
    // appears.
    if (!shownIn.isValid()) shownIn = QTimeZone::systemTimeZone();
    return locale.toString(instant.toTimeZone(shownIn), QStringLiteral("ddd h:mm AP"));
}

// Summarises a completed run. With five sections, two present and Mail, Calendar and News missing,
// it reads "2 of 5 sections · mail, calendar +1 not delivered".
std::optional<QString> MorningBriefSettings::Run::sectionsLabel() const {
    if (status != QLatin1String("completed") || sections.isEmpty()) return std::nullopt;
    qsizetype present = 0;
    QStringList missing;
    for (const SectionOutcome& section : sections) {
        if (section.state == QLatin1String("present")) ++present;
        // Any other state, such as "pending", adds only to the total, so the present and
        // undelivered counts need not add up to it.
        if (section.state == QLatin1String("unavailable") || section.state == QLatin1String("missing"))
            missing.append(section.label.toLower());
    }
    QString label = QStringLiteral("%1 of %2 section").arg(present).arg(sections.size());
    if (sections.size() != 1) label += QLatin1Char('s');
    if (!missing.isEmpty()) {
        // Names at most the first two in section order and counts the rest, which keeps the label
        // short however many are missing.
        label += QStringLiteral(" \u00B7 ") + missing.mid(0, 2).join(QStringLiteral(", "));
        if (missing.size() > 2) label += QStringLiteral(" +%1").arg(missing.size() - 2);
        label += QStringLiteral(" not delivered");
    }
    return label;
}
