// Reading learning events, their source records and store records, and the labels derived from them.
#include "models/memories/learning_event.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <cmath>

#include "models/text/user_perceived_text.h"

namespace {

// Keeps "not sent" apart from "sent empty": the first gives nothing, the second an empty string.
std::optional<QString> learningString(const JSONObject& object, const char* key) {
    return object.value(QLatin1String(key)).stringValue();
}

// The fallback replaces only a missing or non-string value. A title sent as an empty string stays
// empty and does not become "(untitled)".
QString learningStringOr(const JSONObject& object, const char* key, const QString& fallback = QString()) {
    return learningString(object, key).value_or(fallback);
}

// An object's label for "applies_to": the first of name, path and id that holds a string.
QString learningAppliesLabel(const JSONObject& object) {
    // The search stops at the first key holding a string, even an empty one, so an empty name
    // hides a filled path and the caller then drops the item.
    for (const char* key : {"name", "path", "id"})
        if (std::optional<QString> label = learningString(object, key)) return *label;
    return QString();
}

// Accepts an array mixing plain strings and objects, keeping its order. Strings are taken as they
// are, empty ones included; objects need a non-empty label; other kinds are skipped.
QStringList learningAppliesTo(const JSONValue& value) {
    QStringList items;
    const JSONArray* elements = value.arrayValue();
    if (!elements) return items;
    for (const JSONValue& element : *elements) {
        if (std::optional<QString> text = element.stringValue()) {
            items.append(*text);
        } else if (const JSONObject* object = element.objectValue()) {
            const QString label = learningAppliesLabel(*object);
            if (label.isEmpty()) continue;
            const QString cadence = learningStringOr(*object, "cadence");
            // An object named "backup" with the cadence "daily" gives "backup · daily"; without a
            // cadence it gives just "backup".
            items.append(cadence.isEmpty() ? label : label + QStringLiteral(" \u00B7 ") + cadence);
        }
    }
    return items;
}

}  // namespace

std::optional<LearningSourceRef> LearningSourceRef::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    return LearningSourceRef{learningStringOr(*object, "kind"), learningStringOr(*object, "id"),
                             learningStringOr(*object, "excerpt")};
}

// Nearly every field stays optional, so a view can leave out what the store did not record instead
// of showing an empty text, a zero or a false. An empty object still gives a detail.
std::optional<LearningEventDetail> LearningEventDetail::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const auto integer = [object](const char* key) { return object->value(QLatin1String(key)).intValue(); };
    const auto flag = [object](const char* key) { return object->value(QLatin1String(key)).boolValue(); };
    LearningEventDetail detail;
    detail.task = learningString(*object, "task");
    detail.kind = learningString(*object, "kind");
    detail.layer = learningString(*object, "layer");
    detail.date = learningString(*object, "date");
    detail.future = flag("future");
    detail.loggedTimes = integer("logged_times");
    detail.memoryType = learningString(*object, "memory_type");
    detail.content = learningString(*object, "content");
    detail.before = learningString(*object, "before");
    detail.after = learningString(*object, "after");
    detail.rule = learningString(*object, "rule");
    detail.status = learningString(*object, "status");
    detail.occurrences = integer("occurrences");
    detail.threshold = integer("threshold");
    detail.entry = learningString(*object, "entry");
    detail.truncated = flag("truncated");
    if (const JSONArray* bodies = object->value(QStringLiteral("bodies")).arrayValue())
        for (const JSONValue& body : *bodies)
            if (std::optional<QString> text = body.stringValue()) detail.bodies.append(*text);
    return detail;
}

std::optional<LearningEvent> LearningEvent::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    LearningEvent event;
    event.id = learningStringOr(*object, "event_id");
    // One check covers a missing, a non-string and an empty id, since the first two have already
    // been turned into an empty string.
    if (event.id.isEmpty()) return std::nullopt;
    event.lessonID = learningStringOr(*object, "lesson_id");
    event.eventType = learningStringOr(*object, "event_type");
    event.ts = learningStringOr(*object, "ts");
    event.store = learningStringOr(*object, "store");
    // Title, scope and engine pass their own initial value as the fallback, which keeps those
    // defaults in the struct alone.
    event.title = learningStringOr(*object, "title", event.title);
    event.scope = learningStringOr(*object, "scope", event.scope);
    event.category = learningStringOr(*object, "category");
    event.engine = learningStringOr(*object, "engine", event.engine);
    // Without a target object the kind stays empty, and the event is then not treated as a task
    // proposal.
    if (const JSONObject* target = object->value(QStringLiteral("target")).objectValue()) {
        event.targetKind = learningStringOr(*target, "kind");
        event.targetID = learningStringOr(*target, "id");
        event.targetVersion = learningString(*target, "version");
    }
    event.appliesTo = learningAppliesTo(object->value(QStringLiteral("applies_to")));
    if (const JSONArray* refs = object->value(QStringLiteral("source_refs")).arrayValue())
        for (const JSONValue& ref : *refs)
            if (std::optional<LearningSourceRef> decoded = LearningSourceRef::decode(ref))
                event.sourceRefs.append(std::move(*decoded));
    event.priorEventID = learningString(*object, "prior_event_id");
    // The outcome comes in two shapes: a plain string is the result itself, while an object
    // carries the result and a name. Any other kind leaves both fields unset.
    const JSONValue& outcome = object->value(QStringLiteral("outcome"));
    if (std::optional<QString> text = outcome.stringValue()) {
        event.outcome = text;
    } else if (const JSONObject* outcomeObject = outcome.objectValue()) {
        event.outcome = learningString(*outcomeObject, "result");
        event.outcomeName = learningString(*outcomeObject, "name");
    }
    event.provenance = learningStringOr(*object, "provenance");
    event.ordinal = object->value(QStringLiteral("ordinal")).intValue();
    // A missing or malformed detail leaves this empty without costing the event.
    event.detail = LearningEventDetail::decode(object->value(QStringLiteral("detail")));
    return event;
}

QList<LearningEvent> LearningEvent::list(const JSONValue& events) {
    QList<LearningEvent> built;
    if (const JSONArray* elements = events.arrayValue()) {
        // The array's size is an upper bound, as elements without a usable id add nothing.
        built.reserve(elements->size());
        for (const JSONValue& element : *elements)
            if (std::optional<LearningEvent> event = decode(element)) built.append(std::move(*event));
    }
    return built;
}

// Decided by the target, not by the event type. The label and the glyph both ask this first, so a
// "proposed" event aimed at a task proposal reads "Task proposal" and not "Proposed".
bool LearningEvent::isTaskProposal() const {
    return targetKind == QLatin1String("task-proposal");
}

namespace {

struct LearningKindRow {
    const char* eventType;
    const char* label;
    const char* glyph;
};

// Label and glyph share a row so that a new event type gets both at once. A type without a row
// still works through the fallbacks in kindLabel and kindGlyph.
constexpr LearningKindRow learningKindRows[] = {
    {"captured", "Captured", "tray.and.arrow.down"},
    {"saved", "Saved", "tray.and.arrow.down"},
    {"proposed", "Proposed", "lightbulb"},
    {"promotable", "Promotable pattern", "lightbulb"},
    {"checked", "Checked", "checkmark.circle"},
    {"used", "Used", "checkmark.circle"},
    {"retrieved", "Retrieved", "checkmark.circle"},
    {"dismissed", "Dismissed", "arrow.uturn.backward"},
    {"reverted", "Reverted", "arrow.uturn.backward"},
    {"reopened", "Reopened", "arrow.clockwise"},
    {"consolidated", "Consolidated", "square.stack"},
    {"previewed", "Previewed", "eye"},
};

// The pointer leads into the static table and so stays valid; null means the type has no row, and
// callers must check for it.
const LearningKindRow* learningKindRow(const QString& eventType) {
    for (const LearningKindRow& row : learningKindRows)
        if (eventType == QLatin1String(row.eventType)) return &row;
    return nullptr;
}

}  // namespace

// A type outside the table is shown as the server spelled it, and "Event" appears only when there
// is no type at all.
QString LearningEvent::kindLabel() const {
    if (isTaskProposal()) return QStringLiteral("Task proposal");
    if (const LearningKindRow* row = learningKindRow(eventType)) return QString::fromLatin1(row->label);
    return eventType.isEmpty() ? QStringLiteral("Event") : eventType;
}

// Tests in the same order as kindLabel, so the glyph and the label describe the same kind.
QString LearningEvent::kindGlyph() const {
    if (isTaskProposal()) return QStringLiteral("checklist");
    if (const LearningKindRow* row = learningKindRow(eventType)) return QString::fromLatin1(row->glyph);
    return QStringLiteral("sparkles");
}

// An unlisted store shows its raw key, so a store added on the server is still recognisable before
// it gets a label here.
QString LearningEvent::storeLabel() const {
    static const std::pair<const char*, const char*> labels[] = {
        {"self_improvement_queue", "Self-improvement queue"},
        {"correction_journal", "Correction journal"},
        {"bot_memory", "Bot memory"},
        {"review_ledger", "Review ledger"},
        {"git_versions", "Skill versions"},
        {"eval_scores", "Eval scores"},
        {"reflect_log", "Reflect log"},
        {"capture_ledger", "Capture ledger"},
    };
    for (const auto& [key, label] : labels)
        if (store == QLatin1String(key)) return QString::fromLatin1(label);
    return store.isEmpty() ? QStringLiteral("unknown store") : store;
}

QString LearningEvent::rowSubtitle() const {
    QStringList parts;
    // An event with neither scope nor engine has "unknown" for both, and the comparison makes the
    // row show it once.
    for (const QString& part : {scope, engine == scope ? QString() : engine, shortStamp(ts)})
        if (!part.isEmpty()) parts.append(part);
    return parts.join(QStringLiteral(" \u00B7 "));
}

// Sixteen characters reach exactly to the minutes of a text shaped yyyy-MM-ddTHH:mm:ss, which cuts
// off the seconds and any zone suffix.
QString LearningEvent::shortStamp(const QString& text) {
    constexpr qsizetype stampLength = 16;
    const QList<qsizetype> starts = user_perceived_text::boundaries(text);
    // The boundaries end with the text's length, so there are as many characters as entries less one.
    if (starts.size() - 1 < stampLength) return text;
    // Entry 16 is where the seventeenth character starts, or the text's length when there are
    // exactly 16. Cutting at a boundary never splits a surrogate pair or a combined character.
    QString cut = text.left(starts.at(stampLength));
    cut.replace(u'T', u' ');
    return cut;
}

// Text is handled first and never read as a number, so a string of digits is only shortened, not
// converted to a date.
std::optional<QString> LearningEvent::stamp(const JSONValue& value) {
    if (std::optional<QString> text = value.stringValue())
        return text->isEmpty() ? std::nullopt : std::optional<QString>(shortStamp(*text));
    std::optional<double> number = value.doubleValue();
    // Written as "not greater than zero" so that NaN is refused along with zero and negative
    // numbers.
    if (!number || !(*number > 0)) return std::nullopt;
    // For example, 1.7e12 is taken as milliseconds and becomes 1.7e9 seconds, while 1.7e9 is left
    // alone.
    double seconds = *number > 1e11 ? *number / 1000 : *number;
    // Beyond what a date can hold there is nothing sensible to show.
    if (!std::isfinite(seconds) || seconds > 9e15) return std::nullopt;
    // The limit above also protects this product: 9e15 seconds times 1000 is 9e18, just below the
    // largest qint64 of about 9.22e18. A higher limit could overflow.
    const QDateTime instant =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(seconds)) * 1000, QTimeZone::utc());
    if (!instant.isValid()) return std::nullopt;
    // The C locale keeps the digits the same whatever language the user's system is set to.
    return QLocale::c().toString(instant, QStringLiteral("yyyy-MM-dd HH:mm"));
}
