// Reading knowledge-graph entities, their relationships, neighbours and passages.
#include "models/memories/graph_entity.h"

#include <algorithm>

#include "models/memories/learning_event.h"

namespace {

// Returns an empty string as a text like any other; fields that must not be empty go through
// graphRequiredText instead.
std::optional<QString> graphText(const JSONObject& object, const char* key) {
    return object.value(QLatin1String(key)).stringValue();
}

std::optional<qint64> graphInteger(const JSONObject& object, const char* key) {
    return object.value(QLatin1String(key)).intValue();
}

// The object's string under `key` when it is not empty.
std::optional<QString> graphRequiredText(const JSONObject& object, const char* key) {
    std::optional<QString> text = graphText(object, key);
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

// Works for a type whose static decode takes a JSONValue and returns an optional of itself. A row
// that does not decode is dropped and the others keep their order, so one bad element does not
// cost the list; a value that is no array gives no rows.
template <typename Row>
QList<Row> graphRows(const JSONValue& value) {
    QList<Row> rows;
    if (const JSONArray* elements = value.arrayValue())
        for (const JSONValue& element : *elements)
            if (std::optional<Row> row = Row::decode(element)) rows.append(std::move(*row));
    return rows;
}

constexpr qsizetype graphDescriptionLimit = 6;

}  // namespace

std::optional<GraphRelationship> GraphRelationship::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> source = graphRequiredText(*object, "source");
    std::optional<QString> target = graphRequiredText(*object, "target");
    if (!source || !target) return std::nullopt;
    // The values are matched to the members by position, so reordering the fields of the struct
    // would silently swap texts here. A missing weight stays unset, which keeps it apart from a
    // weight of 0.
    return GraphRelationship{*source, *target, object->value(QStringLiteral("weight")).doubleValue(),
                             graphText(*object, "description").value_or(QString())};
}

// The control character U+001F separates the two names. Joined directly, "ab" with "c" and "a"
// with "bc" would give the same id. Direction counts as well: swapping source and target gives
// another id.
QString GraphRelationship::id() const {
    return source + QChar(0x1F) + target;
}

// Expects entityID to be one of the two ends, and does not check it: for an unrelated id the
// answer is source. A relationship from an entity to itself gives that same entity.
QString GraphRelationship::other(const QString& entityID) const {
    return source == entityID ? target : source;
}

QString GraphRelationship::contextLine() const {
    return QStringLiteral("- ") + source + QStringLiteral(" \u2014 ") + target + QStringLiteral(": ") + description;
}

std::optional<GraphNeighbor> GraphNeighbor::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> id = graphRequiredText(*object, "id");
    if (!id) return std::nullopt;
    // An unknown degree stays unset and so differs from a degree of 0; only the id is required.
    return GraphNeighbor{*id, graphText(*object, "type").value_or(QString()), graphInteger(*object, "degree")};
}

std::optional<GraphEntity> GraphEntity::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> id = graphRequiredText(*object, "id");
    if (!id) return std::nullopt;
    GraphEntity entity;
    entity.id = *id;
    entity.type = graphText(*object, "type").value_or(QString());
    entity.degree = graphInteger(*object, "degree");
    entity.description = graphText(*object, "description").value_or(QString());
    if (const JSONArray* descriptions = object->value(QStringLiteral("descriptions")).arrayValue())
        for (const JSONValue& element : *descriptions) {
            // The limit counts the texts kept, not the elements read: eight elements of which two
            // are numbers still give six descriptions.
            if (entity.descriptions.size() == graphDescriptionLimit) break;
            if (std::optional<QString> text = element.stringValue()) entity.descriptions.append(*text);
        }
    entity.edges = graphRows<GraphRelationship>(object->value(QStringLiteral("edges")));
    // Puts the heaviest relationships first. The stable sort leaves equal weights in the server's
    // order, and a missing weight ranks as 0, behind the positive ones.
    std::stable_sort(entity.edges.begin(), entity.edges.end(),
                     [](const GraphRelationship& a, const GraphRelationship& b) {
                         return a.weight.value_or(0) > b.weight.value_or(0);
                     });
    entity.neighbors = graphRows<GraphNeighbor>(object->value(QStringLiteral("neighbors")));
    entity.totalRelationships = graphInteger(*object, "total_relationships");
    entity.sourceStatus = graphText(*object, "source_status");
    entity.sourceCount = graphInteger(*object, "source_count");
    entity.sourceResolved = graphInteger(*object, "source_resolved");
    entity.createdAt = LearningEvent::stamp(object->value(QStringLiteral("created_at")));
    entity.firstSeenBuild = graphInteger(*object, "first_seen_build");
    return entity;
}

// Makes an entity from an id and a type alone, without a reply. The replacement text keeps the id
// non-empty, as decode does, and since no source status is set, sourceLine gives nothing.
GraphEntity GraphEntity::placeholder(const QString& id, const QString& type) {
    GraphEntity entity;
    entity.id = id.isEmpty() ? QStringLiteral("(unnamed)") : id;
    entity.type = type;
    return entity;
}

std::optional<QString> GraphEntity::sourceLine() const {
    if (!sourceStatus) return std::nullopt;
    // Missing numbers read as 0. A "partial" status with 3 resolved of 5 starts "Source records: 3
    // of 5 resolved"; the "unresolved" text uses only the count.
    const QString resolved = QString::number(sourceResolved.value_or(0));
    const QString count = QString::number(sourceCount.value_or(0));
    if (*sourceStatus == QLatin1String("resolved"))
        return QStringLiteral("Source records: ") + resolved + QStringLiteral(" of ") + count +
               QStringLiteral(" resolved");
    if (*sourceStatus == QLatin1String("partial"))
        return QStringLiteral("Source records: ") + resolved + QStringLiteral(" of ") + count +
               QStringLiteral(" resolved; the rest have no document id in the archive");
    if (*sourceStatus == QLatin1String("unresolved"))
        return QStringLiteral("Source records: none of ") + count +
               QStringLiteral(" carry a document id in the archive");
    // A status outside the three known ones is shown as sent, so a new one from the server still
    // reaches the reader.
    return QStringLiteral("Source records: ") + *sourceStatus;
}

std::optional<GraphPassage> GraphPassage::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> chunk = graphRequiredText(*object, "chunk_id");
    // The chunk id is the only required field. A missing excerpt becomes an empty string, while a
    // missing doc_id or order stays unset.
    if (!chunk) return std::nullopt;
    GraphPassage passage;
    passage.chunkID = *chunk;
    passage.docID = graphText(*object, "doc_id");
    passage.order = graphInteger(*object, "order");
    passage.excerpt = graphText(*object, "excerpt").value_or(QString());
    // The source details sit in a nested object. Without it the passage is still returned, with
    // its source fields at their defaults; with it each field is read on its own, so a status may
    // come without a title.
    if (const JSONObject* source = object->value(QStringLiteral("source")).objectValue()) {
        passage.sourceStatus = graphText(*source, "status");
        passage.sourceKey = graphText(*source, "key");
        passage.sourceTitle = graphText(*source, "title");
        passage.sourceDate = graphText(*source, "date");
        passage.sourceSummary = graphText(*source, "summary");
    }
    return passage;
}
