// Reading memory items and threads out of the helper's context replies.
#include "models/memories/context_record.h"

namespace {

const QString contextSeparator = QStringLiteral(" \u00B7 ");
const QString untitledRecord = QStringLiteral("(untitled)");

// An empty string counts as present. A fallback given through value_or therefore applies only when
// the key is missing or holds something other than a string.
std::optional<QString> contextString(const JSONObject& object, const QString& key) {
    return object.value(key).stringValue();
}

// Elements that are not strings are skipped and empty strings are kept; a missing key or a value
// that is no array gives an empty list.
QStringList contextStrings(const JSONObject& object, const QString& key) {
    QStringList strings;
    if (const JSONArray* elements = object.value(key).arrayValue())
        for (const JSONValue& element : *elements)
            if (std::optional<QString> text = element.stringValue()) strings.append(*text);
    return strings;
}

// Trimmed of white space and newlines; nothing when nothing is left.
std::optional<QString> contextTrimmed(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// Entries left empty by trimming are dropped here, so the number in a section's heading matches
// the lines below it.
QStringList contextTrimmedStrings(const JSONObject& object, const QString& key) {
    QStringList strings;
    for (const QString& text : contextStrings(object, key))
        if (std::optional<QString> trimmed = contextTrimmed(text)) strings.append(*trimmed);
    return strings;
}

// "Heading (n)" or "Heading (n of total)" when fewer items are listed than the total, then one
// "- item" line each; nothing for no items.
void appendContextSection(QStringList& blocks, const QString& heading, const QStringList& items, qint64 total = 0) {
    if (items.isEmpty()) return;
    const qint64 count = items.size();
    QString countText = QString::number(count);
    // Two items with a total of 5 give "(2 of 5)". A total of 2, a smaller one or the default 0
    // gives plain "(2)", so callers without a known total need not pass one.
    if (count < total) countText += QStringLiteral(" of ") + QString::number(total);
    QStringList lines;
    for (const QString& item : items) lines.append(QStringLiteral("- ") + item);
    blocks.append(heading + QStringLiteral(" (") + countText + QStringLiteral(")\n") + lines.join(u'\n'));
}

// The server's kind of memory ("preference", "work_style") as a label: "Preference", "Work style".
QString contextTypeLabel(const QString& type) {
    QString label = type;
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Only the first letter is raised; later words stay as sent. The check is needed because an
    // empty string has no character to index.
    if (!label.isEmpty()) label[0] = label.at(0).toUpper();
    return label;
}

}  // namespace

ContextRecord ContextRecord::memory(const JSONObject& item, const StampDayWriter& days) {
    ContextRecord record;
    record.id = contextString(item, QStringLiteral("id")).value_or(QString());
    const std::optional<QString> summary = contextString(item, QStringLiteral("summary"));
    const std::optional<QString> content = contextString(item, QStringLiteral("content"));
    // A summary wins even when it is an empty string. "(untitled)" appears only when both summary
    // and content are missing or mistyped.
    record.title = summary ? *summary : content.value_or(untitledRecord);
    QStringList parts;
    const std::optional<QString> type = contextString(item, QStringLiteral("type"));
    const std::optional<QString> created = contextString(item, QStringLiteral("created_at"));
    if (type) parts.append(contextTypeLabel(*type));
    if (created) parts.append(days.dayText(*created));
    record.subtitle = parts.join(contextSeparator);
    // Holds the content alone: without a summary the same text is both title and body, and without
    // content the body is empty even if there is a summary.
    record.body = content.value_or(QString());
    record.createdAt = created.value_or(QString());
    record.filePath = contextString(item, QStringLiteral("filePath"));
    return record;
}

ContextRecord ContextRecord::thread(const JSONObject& thread) {
    ContextRecord record;
    // Read before the rest because both the subtitle and the "Meetings" heading in threadBody use
    // it. A missing or mistyped count becomes 0.
    record.meetingCount = thread.value(QStringLiteral("meeting_count")).intValue().value_or(0);
    const QStringList topics = contextStrings(thread, QStringLiteral("topics"));
    record.id = contextString(thread, QStringLiteral("id")).value_or(QString());
    record.title = contextString(thread, QStringLiteral("name")).value_or(untitledRecord);
    // Comparing the optional with true makes a missing or mistyped flag count as not resolved.
    record.isResolved = thread.value(QStringLiteral("is_resolved")).boolValue() == true;
    QStringList parts;
    if (record.meetingCount >= 1)
        parts.append(QString::number(record.meetingCount) +
                     (record.meetingCount == 1 ? QStringLiteral(" meeting") : QStringLiteral(" meetings")));
    // The subtitle takes at most the first three topics, while threadBody gets the full list. A
    // resolved thread with 4 meetings and topics a, b, c and d reads "4 meetings · a, b, c ·
    // resolved".
    if (!topics.isEmpty()) parts.append(topics.mid(0, 3).join(QStringLiteral(", ")));
    if (record.isResolved) parts.append(QStringLiteral("resolved"));
    record.subtitle = parts.join(contextSeparator);
    record.body = threadBody(thread, topics, record.meetingCount);
    const std::optional<QString> lastSeen = contextString(thread, QStringLiteral("last_seen"));
    // This stamp is what ContextSearchHit::ordered dates a thread by. created_at steps in only
    // when last_seen is missing or mistyped, not when it is an empty string.
    record.createdAt = lastSeen ? *lastSeen : contextString(thread, QStringLiteral("created_at")).value_or(QString());
    record.filePath = contextString(thread, QStringLiteral("filePath"));
    return record;
}

// Each group adds a block only when it has something to show, and the final join puts the blank
// lines between blocks, so an absent group leaves no gap and a thread without details gives an
// empty text. The order of the steps is the order on screen.
QString ContextRecord::threadBody(const JSONObject& thread, const QStringList& topics, qint64 meetingCount) {
    QStringList blocks;

    QStringList updates;
    if (const JSONArray* elements = thread.value(QStringLiteral("manual_updates")).arrayValue())
        for (const JSONValue& element : *elements)
            if (const JSONObject* update = element.objectValue())
                if (std::optional<QString> content = contextTrimmed(contextString(*update, QStringLiteral("content"))))
                    updates.append(*content);
    // All updates form one block, with the same blank line between them as between blocks.
    // Elements that are no object or have blank content were passed over above.
    if (!updates.isEmpty()) blocks.append(updates.join(QStringLiteral("\n\n")));

    QStringList facts;
    if (std::optional<QString> target = contextTrimmed(contextString(thread, QStringLiteral("target_date"))))
        facts.append(QStringLiteral("Target: ") + *target);
    if (std::optional<QString> goal = contextTrimmed(contextString(thread, QStringLiteral("serves_goal"))))
        facts.append(QStringLiteral("Goal: ") + *goal);
    const std::optional<QString> firstSeen = contextTrimmed(contextString(thread, QStringLiteral("first_seen")));
    const std::optional<QString> lastSeen = contextTrimmed(contextString(thread, QStringLiteral("last_seen")));
    // One known date is enough, and the other becomes a question mark: with only a last_seen of
    // 2024-05-01 the line reads "Seen: ? to 2024-05-01".
    if (firstSeen || lastSeen)
        facts.append(QStringLiteral("Seen: ") + firstSeen.value_or(QStringLiteral("?")) + QStringLiteral(" to ") +
                     lastSeen.value_or(QStringLiteral("?")));
    // The topics come from the caller and are shown as sent, unlike the trimmed lists of the
    // sections below.
    if (!topics.isEmpty()) facts.append(QStringLiteral("Topics: ") + topics.join(QStringLiteral(", ")));
    if (!facts.isEmpty()) blocks.append(facts.join(u'\n'));

    appendContextSection(blocks, QStringLiteral("Stakeholders"),
                         contextTrimmedStrings(thread, QStringLiteral("stakeholders")));

    QStringList meetings;
    if (const JSONArray* elements = thread.value(QStringLiteral("meetings")).arrayValue())
        for (const JSONValue& element : *elements) {
            const JSONObject* meeting = element.objectValue();
            if (!meeting) continue;
            const std::optional<QString> name = contextTrimmed(contextString(*meeting, QStringLiteral("name")));
            // A meeting without a name is dropped even when it has a date, whereas one without a
            // date is listed by its name alone.
            if (!name) continue;
            const std::optional<QString> date = contextTrimmed(contextString(*meeting, QStringLiteral("date")));
            meetings.append(date ? *date + u' ' + *name : *name);
        }
    // The thread's own count serves as the total, so a reply that lists 3 usable meetings of a
    // thread with 7 is headed "Meetings (3 of 7)".
    appendContextSection(blocks, QStringLiteral("Meetings"), meetings, meetingCount);

    appendContextSection(blocks, QStringLiteral("Milestones"),
                         contextTrimmedStrings(thread, QStringLiteral("milestones")));
    appendContextSection(blocks, QStringLiteral("Sources"), contextTrimmedStrings(thread, QStringLiteral("sources")));
    return blocks.join(QStringLiteral("\n\n"));
}
