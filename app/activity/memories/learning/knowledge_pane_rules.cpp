// The knowledge pane's decisions.
#include "activity/memories/learning/knowledge_pane_rules.h"

#include <QStringList>

// Decides the knowledge pane's wording with two functions that only read their facts, the first
// matching case winning. An active query hides even a status error. With no query or error, a
// status of 12 entities, no relationship count and index state "ready" reads "12 entities · index
// ready".
QString knowledgeHeadline(const KnowledgeHeadlineFacts& facts) {
    if (facts.queryActive) {
        if (facts.searching) return QStringLiteral("Looking up\u2026");
        if (!facts.searchTotal) return QStringLiteral("Entities in the knowledge graph");
        return QString::number(*facts.searchTotal) + QStringLiteral(" matching entities");
    }
    if (facts.statusError) return *facts.statusError;
    if (!facts.status) return QStringLiteral("The knowledge graph, as this computer sees it.");
    QStringList parts;
    if (facts.status->entities) parts << QString::number(*facts.status->entities) + QStringLiteral(" entities");
    if (facts.status->relationships)
        parts << QString::number(*facts.status->relationships) + QStringLiteral(" relationships");
    parts << QStringLiteral("index ") + facts.status->indexState;
    return parts.join(QStringLiteral(" \u00B7 "));
}

// A running search is tested before the error, so a retry shows progress and not the last failure.
// A missing index is told apart from a lookup that found nothing.
GraphResultsLook graphResultsLook(const GraphResultsFacts& facts) {
    using Display = GraphResultsLook::Display;
    if (facts.hitCount > 0) return {Display::list, {}};
    if (facts.searching) return {Display::progress, QStringLiteral("Looking up\u2026")};
    if (facts.error) return {Display::empty, *facts.error};
    if (facts.indexState == QLatin1String("missing") || facts.indexState == QLatin1String("source_missing"))
        return {Display::empty, QStringLiteral("No knowledge index on this computer yet. Build it from the Sync card.")};
    return {Display::empty, QStringLiteral("No entities match that lookup.")};
}
