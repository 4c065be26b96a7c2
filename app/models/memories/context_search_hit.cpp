// Reading one hit of a memory or thread search.
#include "models/memories/context_search_hit.h"

#include <algorithm>

#include "models/sessions/session_search_hit.h"

std::optional<ContextSearchHit> ContextSearchHit::decode(const QString& kind, const JSONValue& element,
                                                         const StampDayWriter& days) {
    const JSONObject* object = element.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> id = object->value(QStringLiteral("id")).stringValue();
    // Checked before the record is built, because ContextRecord never fails and would turn a
    // missing id into an empty one.
    if (!id || id->isEmpty()) return std::nullopt;
    ContextSearchHit hit;
    // Only a memory needs the day writer: a thread's subtitle holds no date.
    hit.record = kind == QLatin1String("thread") ? ContextRecord::thread(*object) : ContextRecord::memory(*object, days);
    if (hit.record.id.isEmpty()) return std::nullopt;
    hit.snippet = object->value(QStringLiteral("snippet")).stringValue().value_or(QString());
    hit.match = object->value(QStringLiteral("match")).stringValue().value_or(QStringLiteral("keyword"));
    // A score of the hit's own wins, even when it is 0. Without one the higher partial score
    // counts, a missing one being 0: keywordScore 0.4 and semanticScore 0.7 give 0.7.
    if (const std::optional<double> score = object->value(QStringLiteral("score")).doubleValue())
        hit.score = *score;
    else
        hit.score = std::max(object->value(QStringLiteral("keywordScore")).doubleValue().value_or(0),
                             object->value(QStringLiteral("semanticScore")).doubleValue().value_or(0));
    return hit;
}

QList<ContextSearchHit> ContextSearchHit::decodeList(const QString& kind, const JSONValue& hits,
                                                     const StampDayWriter& days) {
    QList<ContextSearchHit> decoded;
    if (const JSONArray* elements = hits.arrayValue()) {
        // The array's size is an upper bound, since elements that do not decode are left out.
        decoded.reserve(elements->size());
        for (const JSONValue& element : *elements)
            if (std::optional<ContextSearchHit> hit = decode(kind, element, days)) decoded.append(std::move(*hit));
    }
    return decoded;
}

QString ContextSearchHit::matchLabel() const {
    return searchMatchLabel(match);
}

QList<ContextSearchHit> ContextSearchHit::ordered(QList<ContextSearchHit> hits, SearchRecency recency) {
    // Looked up once: the system zone is costly to build, and every day-only stamp needs it.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The first function gives a hit's date and the second its score. The date function borrows
    // zone by reference, so it must not be kept beyond this call.
    return search_recency::sorted<ContextSearchHit>(
        std::move(hits), recency,
        [&zone](const ContextSearchHit& hit) { return search_recency::parseStamp(hit.record.createdAt, zone); },
        [](const ContextSearchHit& hit) { return hit.score; });
}
