// Decoding of library rows and search hits, and the texts a row shows.
#include "models/meetings/library_meeting.h"
#include "models/time/meeting_month.h"

#include "models/json/lenient_fields.h"
#include "models/search/search_recency.h"
#include "models/sessions/session_search_hit.h"

// Turns JSON objects into library rows and search hits, and builds the texts and the ordering time
// shown for them. A hit is decoded from the same object as its row: the row decoder runs first and
// decides whether the object is usable, then the snippet, match and score are read beside it. The
// list decoders drop refused elements and keep the order of the rest. The display methods work
// from the decoded fields and leave them unchanged.
std::optional<LibraryMeeting> LibraryMeeting::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    LibraryMeeting row;
    row.filename = lenient_fields::text(*object, QStringLiteral("filename"));
    row.month = lenient_fields::text(*object, QStringLiteral("month"));
    // These two are checked before anything else is read, because the composed record id below
    // relies on both being non-empty.
    if (row.filename.isEmpty() || row.month.isEmpty()) return std::nullopt;
    row.domain = lenient_fields::text(*object, QStringLiteral("domain"));
    row.recordId = lenient_fields::text(*object, QStringLiteral("recordId"));
    // A missing, non-string or empty id is replaced, so "work", "2024-05" and "a.md" give
    // "work:2024-05:a.md". With no domain the id starts with a colon, ":2024-05:a.md", and is
    // still not empty.
    if (row.recordId.isEmpty())
        row.recordId = row.domain + QLatin1Char(':') + row.month + QLatin1Char(':') + row.filename;
    row.sessionId = lenient_fields::text(*object, QStringLiteral("sessionId"));
    // The placeholder covers a missing or non-string title; an empty string sent as the title
    // stays empty.
    row.title = lenient_fields::text(*object, QStringLiteral("title"), QStringLiteral("Untitled meeting"));
    row.date = lenient_fields::text(*object, QStringLiteral("date"));
    row.time = lenient_fields::text(*object, QStringLiteral("time"));
    row.domainAbbr = lenient_fields::text(*object, QStringLiteral("domainAbbr"));
    row.duration = lenient_fields::text(*object, QStringLiteral("duration"));
    row.durationMinutes = lenient_fields::integer(*object, QStringLiteral("durationMinutes"));
    row.source = lenient_fields::text(*object, QStringLiteral("source"));
    row.librarySource = lenient_fields::text(*object, QStringLiteral("librarySource"));
    row.topicCount = lenient_fields::integer(*object, QStringLiteral("topicCount"));
    row.decisionCount = lenient_fields::integer(*object, QStringLiteral("decisionCount"));
    row.actionCount = lenient_fields::integer(*object, QStringLiteral("actionCount"));
    row.attendeeCount = lenient_fields::integer(*object, QStringLiteral("attendeeCount"));
    // Kept optional, so an absent key stays distinct from an empty text; isDerived treats both as
    // not derived.
    row.derivedKind = lenient_fields::optionalText(*object, QStringLiteral("derivedKind"));
    row.actionId = lenient_fields::optionalText(*object, QStringLiteral("actionId"));
    row.g2SessionIds = lenient_fields::textList(*object, QStringLiteral("g2SessionIds"));
    row.sourceSessionId = lenient_fields::optionalText(*object, QStringLiteral("sourceSessionId"));
    // Kept optional so that an index of 0 can be told from no index at all.
    row.pieceIndex = lenient_fields::optionalInteger(*object, QStringLiteral("pieceIndex"));
    row.originDomain = lenient_fields::optionalText(*object, QStringLiteral("originDomain"));
    // A row without the flag counts as changeable; it takes an explicit false to turn that off.
    row.isMutable = lenient_fields::boolean(*object, QStringLiteral("mutable"), true);
    return row;
}

QList<LibraryMeeting> LibraryMeeting::decodeList(const JSONValue& value) {
    return lenient_fields::decodeEach<LibraryMeeting>(value);
}

QString LibraryMeeting::domainLabel(const QLocale& locale) const {
    if (!domainAbbr.isEmpty()) return domainAbbr;
    // Works on a copy, since replace below edits the string in place and the stored domain must
    // stay as it was received.
    QString name = domain;
    // An imported row without an origin domain is labelled "Imported". An origin that is present
    // but empty gives an empty label, which subtitle then leaves out.
    if (name == QLatin1String("imported") && originDomain) name = *originDomain;
    return lenient_fields::capitalizedWords(name.replace(QLatin1Char('_'), QLatin1Char(' ')), locale);
}

QString LibraryMeeting::subtitle(ClockStyle clock, const QLocale& locale) const {
    QString length = duration;
    if (length.isEmpty() && durationMinutes > 0) length = QString::number(durationMinutes) + QStringLiteral(" min");
    // The array order is the order on screen. An empty time is not passed to the clock formatter,
    // so it yields an empty part that the loop below drops.
    const QString parts[] = {meeting_month::dayTitle(date, locale), time.isEmpty() ? QString() : clock_style::format(clock, time),
                             domainLabel(locale), length, source};
    QStringList shown;
    for (const QString& part : parts)
        if (!part.isEmpty()) shown.append(part);
    return shown.join(QStringLiteral(" · "));
}

std::optional<QDateTime> LibraryMeeting::recencyDate(const QTimeZone& zone) const {
    return search_recency::meetingStamp(date, time, filename, zone);
}

std::optional<LibrarySearchHit> LibrarySearchHit::decode(const JSONValue& value) {
    std::optional<LibraryMeeting> meeting = LibraryMeeting::decode(value);
    if (!meeting) return std::nullopt;
    // The pointer cannot be null here, as the row decoder above has already refused anything but
    // an object.
    const JSONObject& object = *value.objectValue();
    LibrarySearchHit hit;
    hit.meeting = std::move(*meeting);
    hit.snippet = lenient_fields::text(object, QStringLiteral("snippet"));
    hit.match = lenient_fields::text(object, QStringLiteral("match"), QStringLiteral("keyword"));
    const double keyword = object.value(QStringLiteral("keywordScore")).doubleValue().value_or(0);
    const double semantic = object.value(QStringLiteral("semanticScore")).doubleValue().value_or(0);
    // A numeric "score" wins even when it is 0. Without one, keyword 0.4 and semantic 0.7 give
    // 0.7, and a hit with neither gets 0.
    hit.score = object.value(QStringLiteral("score")).doubleValue().value_or(std::max(keyword, semantic));
    return hit;
}

QList<LibrarySearchHit> LibrarySearchHit::decodeList(const JSONValue& value) {
    return lenient_fields::decodeEach<LibrarySearchHit>(value);
}

QString LibrarySearchHit::matchLabel() const {
    return searchMatchLabel(match);
}
