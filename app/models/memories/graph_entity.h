#pragma once
// One knowledge-graph entity as "context-graph-search" lists it and "context-graph-entity" returns
// it, with its relationships (strongest first), neighbours and the source passages behind it.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/json/json_value.h"

struct GraphRelationship {
    QString source;
    QString target;
    std::optional<double> weight;
    QString description;

    friend bool operator==(const GraphRelationship&, const GraphRelationship&) = default;

    // Nothing unless both ends are non-empty strings.
    static std::optional<GraphRelationship> decode(const JSONValue& value);
    // The two ends in their order, split by U+001F: the reverse edge is another row.
    QString id() const;
    // The far end seen from `entityID`: the target from the source, the source otherwise.
    QString other(const QString& entityID) const;
    // "- source — target: description", as copies of grounded context list relationships.
    QString contextLine() const;
};

struct GraphNeighbor {
    QString id;
    QString type;
    std::optional<qint64> degree;

    friend bool operator==(const GraphNeighbor&, const GraphNeighbor&) = default;

    static std::optional<GraphNeighbor> decode(const JSONValue& value);
};

struct GraphEntity {
    // The entity's name, which is also what the entity lookup takes.
    QString id;
    QString type;
    std::optional<qint64> degree;
    QString description;
    // At most six, the string items only.
    QStringList descriptions;
    // Highest weight first (a missing weight counts as 0); equal weights keep the reply's order.
    QList<GraphRelationship> edges;
    QList<GraphNeighbor> neighbors;
    std::optional<qint64> totalRelationships;
    std::optional<QString> sourceStatus;
    std::optional<qint64> sourceCount;
    std::optional<qint64> sourceResolved;
    // A display stamp of "created_at" (text or seconds).
    std::optional<QString> createdAt;
    std::optional<qint64> firstSeenBuild;

    friend bool operator==(const GraphEntity&, const GraphEntity&) = default;

    // Nothing unless the value is an object with a non-empty string "id".
    static std::optional<GraphEntity> decode(const JSONValue& value);
    // An entity known by its id alone ("(unnamed)" for an empty one), to show while it loads.
    static GraphEntity placeholder(const QString& id, const QString& type = QString());
    // One line on the source records behind the entity; nothing without a source status.
    std::optional<QString> sourceLine() const;
};

struct GraphPassage {
    QString chunkID;
    std::optional<QString> docID;
    std::optional<qint64> order;
    QString excerpt;
    std::optional<QString> sourceStatus;
    std::optional<QString> sourceKey;
    std::optional<QString> sourceTitle;
    std::optional<QString> sourceDate;
    std::optional<QString> sourceSummary;

    friend bool operator==(const GraphPassage&, const GraphPassage&) = default;

    // Nothing unless the value is an object with a non-empty string "chunk_id".
    static std::optional<GraphPassage> decode(const JSONValue& value);
    const QString& id() const { return chunkID; }
};
