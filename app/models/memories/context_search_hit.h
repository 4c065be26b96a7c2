#pragma once
// One hit of a memory or thread search: the record it points to with the search's snippet, how
// it matched and its score.

#include <QList>
#include <QString>
#include <optional>

#include "models/memories/context_record.h"
#include "models/json/json_value.h"
#include "models/search/search_recency.h"

struct ContextSearchHit {
    ContextRecord record;
    QString snippet;
    QString match = QStringLiteral("keyword");
    double score = 0;

    friend bool operator==(const ContextSearchHit&, const ContextSearchHit&) = default;

    // Exactly "thread" reads the element as a thread, any other kind as a memory (its day written by
    // the writer). Nothing for a non-object, or when "id" is not a non-empty string.
    static std::optional<ContextSearchHit> decode(const QString& kind, const JSONValue& element,
                                                  const StampDayWriter& days);
    // Each hit of a reply's "hits" array that decodes, in its order; none for a non-array.
    static QList<ContextSearchHit> decodeList(const QString& kind, const JSONValue& hits,
                                              const StampDayWriter& days = StampDayWriter());

    const QString& id() const { return record.id; }
    QString matchLabel() const;

    // The hits in the recency order, each dated by its record's stamp (a thread's last-seen one
    // when the server sent it); an empty or unreadable stamp is no date.
    static QList<ContextSearchHit> ordered(QList<ContextSearchHit> hits, SearchRecency recency);
};
