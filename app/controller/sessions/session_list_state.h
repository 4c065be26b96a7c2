#pragma once
// The list of the user's coding sessions: shown at once from the helper's cache file, then from a
// quick helper answer when there is nothing to show, and kept fresh by background walks that run
// only when the list's fresh stamp is missing or older than 45 seconds. Also holds the session open
// in the detail pane, which the list's queued-turn check and every late answer compare against.

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "controller/core/controller_services.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"
#include "controller/sessions/session_chat_hooks.h"
#include "controller/sessions/session_hooks_state.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/session_list_cache.h"

class SessionListState final : public ModelState {
public:
    SessionListState(const ControllerServices& services, SessionHooksState& hooks, SessionChatHooks& chat,
                     QObject* parent = nullptr);

    // In the order the helper or the cache gave.
    Published<QList<ClaudeSession>> claudeSessions{*this, {}};
    Published<bool> claudeSessionsEnabled{*this, false};
    // A flag, not a count: the first of two overlapping fetches to end clears it.
    Published<bool> claudeSessionsLoading{*this, false};
    // Set by a failed fetch only while the list is empty.
    Published<std::optional<QString>> claudeSessionsError{*this, std::nullopt};
    Published<SessionListDropped> sessionListDropped{*this, SessionListDropped{}};
    // The session open in the detail pane.
    Published<std::optional<ClaudeSession>> openClaudeRow{*this, std::nullopt};

    // Starts a hooks check with the same force flag and hydrates from the cache. Unforced: with
    // rows shown it starts a background walk when one is due and returns; with none it waits for a
    // quick fetch first. Forced: waits for a recorded background walk, then runs a fresh fetch of
    // its own. done runs when the load returns (never waiting for the background walk).
    void loadClaudeSessions(bool force = false, std::function<void()> done = {});
    // Fills an empty list from the cache file; never replaces rows that are shown.
    void hydrateClaudeSessionsFromCache();

    // When the shown list was last known fresh.
    std::optional<QDateTime> freshStamp() const { return freshStamp_; }
    bool backgroundWalkInFlight() const { return walkInFlight_; }
    QString cacheFilePath() const;

private:
    void fetchClaudeSessions(bool quick, std::function<void()> done);
    void applyFetch(quint64 sequence, bool quick, const HelperResult& result);
    bool sessionListNeedsFreshWalk() const;
    void startBackgroundWalkIfDue();
    void checkOpenSessionQueue();

    const ControllerServices& services_;
    SessionHooksState& hooks_;
    SessionChatHooks& chat_;
    std::optional<QDateTime> freshStamp_;
    bool walkInFlight_ = false;
    std::vector<std::function<void()>> walkWaiters_;
    // Replies apply in the order of their requests: each fetch takes a sequence number, and a
    // reply older than the one that last set the list is dropped with its error, except that a
    // complete fresh reply is never dropped for a newer quick one.
    quint64 nextSequence_ = 1;
    quint64 listSetBy_ = 0;
    bool listSetByQuick_ = false;
    HelperCallGroup calls_;
};
