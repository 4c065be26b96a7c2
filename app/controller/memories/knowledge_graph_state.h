#pragma once
// The Knowledge view's status of the server's knowledge index and its entity search. The search
// runs 500 ms after the last change of the query on the timer source, under a fresh id; answers
// and failures of any other search are dropped, and a superseded run is stopped.

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/model_state.h"
#include "models/memories/graph_entity.h"
#include "models/memories/graph_status.h"

class KnowledgeGraphState final : public ModelState {
public:
    static constexpr double helperTimeout = 30;
    static constexpr double searchPauseSeconds = 0.5;

    explicit KnowledgeGraphState(const ControllerServices& services, QObject* parent = nullptr);
    ~KnowledgeGraphState() override;

    // The last status that loaded; a failed load keeps it beside graphStatusError.
    Published<std::optional<GraphStatus>> graphStatus{*this, std::nullopt};
    Published<bool> graphStatusLoading{*this, false};
    Published<std::optional<QString>> graphStatusError{*this, std::nullopt};

    // The search field's text (two-way); the field calls scheduleGraphSearch after each change.
    Published<QString> graphQuery{*this, QString()};
    Published<QList<GraphEntity>> graphSearchHits{*this, {}};
    Published<std::optional<qint64>> graphSearchTotal{*this, std::nullopt};
    Published<std::optional<QString>> graphSearchIndexState{*this, std::nullopt};
    Published<bool> graphSearching{*this, false};
    Published<std::optional<QString>> graphSearchError{*this, std::nullopt};

    // The trimmed query holds at least two characters as the user sees them.
    bool isGraphQueryActive() const;

    // Loads may overlap; the last to end wins. `finished` runs when this load has ended, whatever
    // its outcome. A cancelled load (its caller went away) leaves the error as it was, since
    // nothing went wrong with the index.
    HelperCall loadGraphStatus(std::function<void()> finished = {});
    // Supersedes the search before it: a short query clears the results at once, a longer one is
    // searched after a 500 ms pause.
    void scheduleGraphSearch();

private:
    void runGraphSearch(const QString& query, const QUuid& id);

    const ControllerServices& services_;
    QList<HelperCall> statusCalls_;
    QUuid graphSearchID_ = QUuid::createUuid();
    TimerHandle searchPause_;
    HelperCall searchCall_;
};
