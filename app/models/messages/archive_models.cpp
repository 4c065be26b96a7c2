// Reading the archive commands' rows and deriving the archive's labels.
#include "models/messages/archive_models.h"

#include "models/messages/glasses_turn.h"

namespace {

const QString archiveSeparator = QStringLiteral(" \u00B7 ");

// Returns a reference to avoid copying the value. The static empty value gives an absent key
// something to refer to after the call; a found value lives in the object, so the reference must
// not outlast it.
const JSONValue& archiveField(const JSONObject& object, const char* key) {
    static const JSONValue missing;
    const auto found = object.constFind(QLatin1String(key));
    return found == object.cend() ? missing : *found;
}

// A missing or non-integer count becomes 0, so the labels can be built without checks. The
// difference between "none" and "not sent" is lost here.
qint64 archiveCount(const JSONObject& object, const char* key) {
    return archiveField(object, key).intValue().value_or(0);
}

QString archiveText(const JSONObject& object, const char* key) {
    return archiveField(object, key).stringValue().value_or(QString());
}

// A non-empty "date", which every day-level value needs.
std::optional<QString> archiveDate(const JSONObject& object) {
    // Only presence is checked; the text is not parsed, so a date in an unexpected format passes
    // through unchanged.
    std::optional<QString> date = archiveField(object, "date").stringValue();
    if (!date || date->isEmpty()) return std::nullopt;
    return date;
}

// Stays empty when the time is missing instead of becoming 0, which would read as a real moment in
// 1970. GlassesTurn does the conversion, so archive times and turn times follow one rule.
std::optional<double> archiveSeconds(const JSONObject& object, const char* key) {
    const std::optional<qint64> raw = archiveField(object, key).intValue();
    if (!raw) return std::nullopt;
    return GlassesTurn::secondsSince1970(*raw);
}

// Gives "1 chat", "0 chats" and "5 chats". The plural is a bare "s", so it suits only nouns that
// form it that way.
QString archiveCounted(qint64 count, const char* noun) {
    return QString::number(count) + u' ' + QLatin1String(noun) + (count == 1 ? QString() : QStringLiteral("s"));
}

// Works for a type whose static decode takes just the value and returns an optional. Elements that
// decode to nothing are dropped and the rest keep their order.
template <typename Value>
QList<Value> archiveList(const JSONValue& value) {
    QList<Value> values;
    if (const JSONArray* elements = value.arrayValue())
        for (const JSONValue& element : *elements)
            if (std::optional<Value> decoded = Value::decode(element)) values.append(std::move(*decoded));
    return values;
}

}  // namespace

std::optional<ArchiveDay> ArchiveDay::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> date = archiveDate(*object);
    if (!date) return std::nullopt;
    // The values are matched to the fields by position, so reordering the struct's fields means
    // reordering them here; the two counts at the end could be swapped without a compile error.
    return ArchiveDay{*date, archiveField(*object, "summary").stringValue(), archiveCount(*object, "chatCount"),
                      archiveCount(*object, "exchangeCount")};
}

QList<ArchiveDay> ArchiveDay::list(const JSONValue& value) {
    return archiveList<ArchiveDay>(value);
}

// One chat with 12 messages gives "1 chat · 12 messages".
QString ArchiveDay::countsSummary() const {
    return archiveCounted(chatCount, "chat") + archiveSeparator + archiveCounted(exchangeCount, "message");
}

std::optional<ArchiveHit> ArchiveHit::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> date = archiveDate(*object);
    if (!date) return std::nullopt;
    // Snippets are optional extras: a missing array or non-string items shorten the list, but the
    // day is still a hit.
    QStringList snippets;
    if (const JSONArray* elements = archiveField(*object, "snippets").arrayValue())
        for (const JSONValue& element : *elements)
            if (std::optional<QString> snippet = element.stringValue()) snippets.append(*snippet);
    return ArchiveHit{*date, archiveCount(*object, "matches"), snippets};
}

QList<ArchiveHit> ArchiveHit::list(const JSONValue& value) {
    return archiveList<ArchiveHit>(value);
}

std::optional<ArchiveChat> ArchiveChat::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<qint64> index = archiveField(*object, "index").intValue();
    // Tests for presence, not for a non-zero value, so a chat with index 0 is kept.
    if (!index) return std::nullopt;
    return ArchiveChat{*index,
                       archiveField(*object, "summary").stringValue(),
                       archiveText(*object, "topic"),
                       archiveCount(*object, "exchangeCount"),
                       archiveSeconds(*object, "startedAt"),
                       archiveCount(*object, "matches"),
                       archiveText(*object, "snippet")};
}

QList<ArchiveChat> ArchiveChat::list(const JSONValue& value) {
    return archiveList<ArchiveChat>(value);
}

// Prefers the topic, then the summary. The summary is trimmed first, so one made only of
// whitespace falls through to "Untitled chat".
QString ArchiveChat::headline() const {
    if (!topic.isEmpty()) return topic;
    const QString trimmed = summary.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Untitled chat") : trimmed;
}

QString ArchiveChat::countLabel() const {
    return archiveCounted(exchangeCount, "message");
}

// The clock, zone and locale come from the caller, so the same arguments can be used for a whole
// list and its labels agree on what the current day is.
QString ArchiveChat::timeLabel(const QDateTime& now, const QTimeZone& zone, const QLocale& locale) const {
    return GlassesTurn::dayAnchoredTime(startedAt, now, zone, locale);
}

// The ordinal comes from the caller because the message's own number may be missing, and then
// could not tell messages apart.
std::optional<ArchiveMessage> ArchiveMessage::decode(const JSONValue& value, qint64 ordinal) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    return ArchiveMessage{ordinal, archiveField(*object, "no").intValue(), archiveText(*object, "query"),
                          archiveText(*object, "text"), archiveSeconds(*object, "timestamp")};
}

// Has its own loop because decode needs the position too. Positions count dropped elements: if the
// second of three is no object, the messages get ordinals 0 and 2, still unique and in order.
QList<ArchiveMessage> ArchiveMessage::list(const JSONValue& value) {
    QList<ArchiveMessage> messages;
    if (const JSONArray* elements = value.arrayValue())
        for (qsizetype offset = 0; offset < elements->size(); ++offset)
            if (std::optional<ArchiveMessage> message = decode(elements->at(offset), offset))
                messages.append(std::move(*message));
    return messages;
}

QString ArchiveMessage::title() const {
    return no ? QStringLiteral("Message #") + QString::number(*no) : QStringLiteral("Message");
}

QString ArchiveMessage::timeLabel(const QDateTime& now, const QTimeZone& zone, const QLocale& locale) const {
    return GlassesTurn::dayAnchoredTime(timestamp, now, zone, locale);
}

// Uses the turn's own formatter, so a message copied from the archive has the same layout as one
// copied from a turn.
QString ArchiveMessage::clipboardText() const {
    return GlassesTurn::clipboardText(no, query, text);
}

std::optional<ArchiveSemanticHit> ArchiveSemanticHit::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> date = archiveDate(*object);
    if (!date) return std::nullopt;
    return ArchiveSemanticHit{*date, archiveText(*object, "why"), archiveCount(*object, "chatCount")};
}

QList<ArchiveSemanticHit> ArchiveSemanticHit::list(const JSONValue& value) {
    return archiveList<ArchiveSemanticHit>(value);
}

namespace archive_texts {

// Each hit is a day, hence the "day(s)" after the hit count. Three hits, truncated, from 40 days
// in 12 ms give "3 day(s)+ · scanned 40 · 12 ms".
QString searchMeta(qsizetype hitCount, bool truncated, qint64 scannedDays, qint64 elapsedMs) {
    // With no hits only the number of scanned days is shown; the truncation mark and the elapsed
    // time are left out.
    if (hitCount == 0) return QStringLiteral("No matches in ") + QString::number(scannedDays) + QStringLiteral(" day(s).");
    return QString::number(hitCount) + QStringLiteral(" day(s)") + (truncated ? QStringLiteral("+") : QString()) +
           QStringLiteral(" \u00B7 scanned ") + QString::number(scannedDays) + archiveSeparator +
           QString::number(elapsedMs) + QStringLiteral(" ms");
}

}  // namespace archive_texts
