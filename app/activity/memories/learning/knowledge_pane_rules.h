#pragma once
// The knowledge pane's headline and which display its results area takes.

#include <QString>
#include <optional>

#include "models/memories/graph_status.h"

struct KnowledgeHeadlineFacts {
    bool queryActive = false;
    bool searching = false;
    std::optional<qint64> searchTotal;
    std::optional<QString> statusError;
    std::optional<GraphStatus> status;
};

// The search's state while a query is active, else the status error, else the graph's counts.
QString knowledgeHeadline(const KnowledgeHeadlineFacts& facts);

struct GraphResultsFacts {
    bool searching = false;
    std::optional<QString> error;
    std::optional<QString> indexState;
    qsizetype hitCount = 0;
};

struct GraphResultsLook {
    enum class Display { progress, empty, list };
    Display display = Display::list;
    // The progress caption or the empty state's text.
    QString text;
};

// Hits stay listed while a newer search runs or after it failed.
GraphResultsLook graphResultsLook(const GraphResultsFacts& facts);
