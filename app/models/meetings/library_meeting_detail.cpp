// Decoding of an opened library meeting and of its source records.
#include "models/meetings/library_meeting_detail.h"

#include "models/json/lenient_fields.h"

// Decodes an opened meeting together with the source records and action items nested in it, and
// names each source for display. The meeting decoder reads the plain fields through the shared
// lenient readers, then hands the two nested arrays to element decoders that skip unusable
// entries. A source needs both a kind and an id, whereas the meeting itself needs no particular
// key.
std::optional<LibraryMeetingSource> LibraryMeetingSource::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    LibraryMeetingSource source;
    source.kind = lenient_fields::text(*object, QStringLiteral("kind"));
    source.sourceId = lenient_fields::text(*object, QStringLiteral("id"));
    if (source.kind.isEmpty() || source.sourceId.isEmpty()) return std::nullopt;
    source.recordId = lenient_fields::text(*object, QStringLiteral("recordId"));
    return source;
}

QString LibraryMeetingSource::id() const {
    // Without a record id the kind is joined to the source id, so equal source ids of different
    // kinds stay apart: "g2:17" and "fireflies:17".
    if (!recordId.isEmpty()) return recordId;
    return kind + QLatin1Char(':') + sourceId;
}

QString LibraryMeetingSource::label(const QLocale& locale) const {
    if (kind == QLatin1String("g2")) return QStringLiteral("G2 recording");
    if (kind == QLatin1String("fireflies")) return QStringLiteral("Fireflies meeting");
    // Other kinds are capitalised as they stand, without the underscore replacement that
    // domainLabel makes: "voice memo" reads "Voice Memo", but "voice_memo" reads "Voice_memo".
    return lenient_fields::capitalizedWords(kind, locale);
}

namespace {

// Items with a non-empty string task; the owner is empty unless it is a string.
QList<LibraryMeetingActionItem> detailActionItems(const JSONValue& value) {
    QList<LibraryMeetingActionItem> items;
    const JSONArray* elements = value.arrayValue();
    // A missing key or a value of another type counts as no items, so it does not fail the
    // meeting.
    if (!elements) return items;
    for (const JSONValue& element : *elements) {
        const JSONObject* object = element.objectValue();
        if (!object) continue;
        const QString task = lenient_fields::text(*object, QStringLiteral("task"));
        // An item without a task is skipped even if it names an owner, so the list can be shorter
        // than the array.
        if (task.isEmpty()) continue;
        items.append({task, lenient_fields::text(*object, QStringLiteral("owner"))});
    }
    return items;
}

}  // namespace

std::optional<LibraryMeetingDetail> LibraryMeetingDetail::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    // This is the one refusal: an empty object still decodes, with each field at its default.
    if (!object) return std::nullopt;
    LibraryMeetingDetail detail;
    // Passing the field's own initial value as the fallback keeps the default title in one place,
    // the struct.
    detail.title = lenient_fields::text(*object, QStringLiteral("title"), detail.title);
    detail.date = lenient_fields::text(*object, QStringLiteral("date"));
    detail.time = lenient_fields::text(*object, QStringLiteral("time"));
    detail.domain = lenient_fields::text(*object, QStringLiteral("domain"));
    detail.duration = lenient_fields::text(*object, QStringLiteral("duration"));
    detail.source = lenient_fields::text(*object, QStringLiteral("source"));
    detail.summary = lenient_fields::text(*object, QStringLiteral("summary"));
    detail.transcript = lenient_fields::text(*object, QStringLiteral("transcript"));
    detail.sourceContent = lenient_fields::text(*object, QStringLiteral("sourceContent"));
    detail.sourceTruncated = lenient_fields::boolean(*object, QStringLiteral("sourceTruncated"), false);
    detail.attendees = lenient_fields::textList(*object, QStringLiteral("attendees"));
    detail.topics = lenient_fields::textList(*object, QStringLiteral("topics"));
    detail.decisions = lenient_fields::textList(*object, QStringLiteral("decisions"));
    // Action items are objects, so they need their own reader; textList would skip every one of
    // them.
    detail.actionItems = detailActionItems(object->value(QStringLiteral("actionItems")));
    detail.librarySource = lenient_fields::text(*object, QStringLiteral("librarySource"));
    detail.derivedKind = lenient_fields::optionalText(*object, QStringLiteral("derivedKind"));
    detail.actionId = lenient_fields::optionalText(*object, QStringLiteral("actionId"));
    // May stay empty: no id is composed here, unlike in a library row, so callers must allow for a
    // detail without one.
    detail.recordId = lenient_fields::text(*object, QStringLiteral("recordId"));
    detail.isMutable = lenient_fields::boolean(*object, QStringLiteral("mutable"), true);
    // Sources lacking a kind or id are dropped and the others keep their order, so a position here
    // need not match the position in the reply.
    detail.sources = lenient_fields::decodeEach<LibraryMeetingSource>(object->value(QStringLiteral("sources")));
    return detail;
}
