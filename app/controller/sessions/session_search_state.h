#pragma once
// The Sessions section's search: every change of the query shows keyword hits over the loaded list
// at once; after a 350 ms pause the helper searches once (transcripts, and meaning when the server
// can), and its hits are merged in, one per session however short the id a hit names it by.
// Answers for an older query are dropped.
// Also holds the list's clock choice and the one recency order of every searchable list.

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/model_state.h"
#include "controller/sessions/session_list_state.h"
#include "models/search/search_recency.h"
#include "models/sessions/session_search_hit.h"

class SessionSearchState final : public ModelState {
public:
    static constexpr double pauseSeconds = 0.35;

    SessionSearchState(const ControllerServices& services, SessionListState& list, QObject* parent = nullptr);
    ~SessionSearchState() override;

    // The search field's text (two-way); the field calls scheduleSessionSearch after each change.
    Published<QString> sessionQuery{*this, QString()};
    Published<QList<SessionSearchHit>> sessionSearchHits{*this, {}};
    // The helper search runs while there is nothing else to show.
    Published<bool> sessionSearching{*this, false};
    Published<std::optional<QString>> sessionSearchError{*this, std::nullopt};
    Published<bool> sessionSemanticAvailable{*this, true};
    Published<std::optional<QString>> sessionSemanticReason{*this, std::nullopt};
    Published<SessionClock> sessionClock{*this, SessionClock::updated};
    // The user's order of search results, shared by the session, meeting, memory and thread
    // searches.
    Published<SearchRecency> searchRecency{*this, SearchRecency::newest};

    // The trimmed query holds at least two characters as the user sees them.
    bool isSessionQueryActive() const;
    // The hits in the recency order, each dated by its session's updated date, else its created date.
    QList<SessionSearchHit> visibleSessionSearchHits() const;

    void scheduleSessionSearch();

    // The current hits, then the helper's; one per session, a later one replacing an earlier only
    // with a strictly greater score; highest score first. A session is one whatever the length of
    // the id a hit names it by (`ClaudeSession::indexIn`), and keeps the row with its whole id.
    static QList<SessionSearchHit> mergeSessionHits(const QList<SessionSearchHit>& current,
                                                    const QList<SessionSearchHit>& helperHits);
    // Each hit of a session the list holds carries the list's row of it, so that a hit shows,
    // names and opens its session as the list does.
    static QList<SessionSearchHit> withListedSessions(QList<SessionSearchHit> hits, const QList<ClaudeSession>& listed);

private:
    void runSessionSearch(const QString& query, const QUuid& id);
    void cancelPendingSearch();

    const ControllerServices& services_;
    SessionListState& list_;
    QUuid sessionSearchID_ = QUuid::createUuid();
    TimerHandle pause_;
    HelperCall search_;
};
