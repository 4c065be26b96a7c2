#pragma once
// The knowledge entity open in the detail column: shown at once, then one cancellable load fetches
// its full record, the memories that mention it and its passages, one after the other. The load is
// keyed by its own token rather than by the open entity's id, so a reply that names the entity
// differently still replaces it, the mentions and passages still load for the id asked for, and
// the loading flags clear when that load ends; a load overtaken by another open or a close
// changes nothing.

#include <QList>
#include <QString>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/model_state.h"
#include "models/memories/context_search_hit.h"
#include "models/memories/graph_entity.h"

class GraphEntityState final : public ModelState {
public:
    static constexpr double helperTimeout = 30;
    static inline const QString copiedAsContext = QStringLiteral("Copied as grounded context");

    GraphEntityState(const ControllerServices& services, CoreState& core, QObject* parent = nullptr);
    ~GraphEntityState() override;

    Published<std::optional<GraphEntity>> graphEntity{*this, std::nullopt};
    // The open entity's load runs, its mentions and passages included.
    Published<bool> graphEntityLoading{*this, false};
    Published<std::optional<QString>> graphEntityError{*this, std::nullopt};
    Published<QList<ContextSearchHit>> graphMentions{*this, {}};
    Published<bool> graphMentionsLoading{*this, false};
    Published<QList<GraphPassage>> graphPassages{*this, {}};

    // An entity, its load or its failure is there to show.
    bool graphRouteActive() const;

    // Shows the entity (a search hit) at once and loads its full record, replacing any open one.
    void openGraphEntity(const GraphEntity& entity);
    // Opens a placeholder for the trimmed id; nothing for an id of white space only.
    void openGraphEntity(const QString& id);
    void closeGraphEntity();
    // The entity as a quoted block with its first 12 relationships.
    void copyGraphEntity(const GraphEntity& entity);

    // The clipboard text of copyGraphEntity.
    static QString groundedContext(const GraphEntity& entity);

private:
    void cancelLoad();
    bool isCurrent(quint64 token) const { return token == loadToken_; }
    void fetchGraphEntity(const QString& id, quint64 token);
    void loadGraphMentions(const QString& id, quint64 token);
    void loadGraphPassages(const QString& id, quint64 token);
    void finishLoad(quint64 token);
    HelperRequest entityRequest(QStringList arguments) const;

    const ControllerServices& services_;
    CoreState& core_;
    quint64 loadToken_ = 0;
    HelperCall loadCall_;
};
