#pragma once
// The pet's session poll and how one list of sessions folds into what the pet shows: dropped
// sessions, finished entries, job runs, the completion animation and the focus. Main thread only.

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "helper_client/helper_call.h"
#include "models/sessions/claude_session.h"

class PetState;
class SessionListState;

class PetPoll final : public QObject {
    Q_OBJECT

public:
    PetPoll(PetState& pet, const ControllerServices& services, SessionListState& list);
    ~PetPoll() override;

    // `ended`, when given, runs once the load is over: at once when no helper call is needed, else
    // after its answer (or failure) has been applied.
    void loadPetSessions(std::function<void()> ended = {});
    // The last list folded in again, as after the user drops or restores sessions.
    void reapplyPetSessions() { applyPetSessions(petSessionsRaw_); }
    // The next authoritative poll is taken like the first one after start.
    void forgetAuthoritativeSessions() { lastAuthoritativeRaw_.reset(); }
    // The pet switched off: a poll still out then is dropped, and the next is taken as the first.
    void stopPolling();

    const QList<ClaudeSession>& petSessionsRaw() const { return petSessionsRaw_; }
    const std::optional<QList<ClaudeSession>>& lastAuthoritativeRaw() const { return lastAuthoritativeRaw_; }
    bool petPollInFlight() const { return petPollInFlight_; }

signals:
    // Each list that folds in, so that the card's queue, which stands above the poll, can follow
    // the poll's counts.
    void sessionsApplied(const QList<ClaudeSession>& sessions);

private:
    void applyPetSessions(const QList<ClaudeSession>& sessions, bool authoritative = false,
                          const QSet<QString>& suppressedIDs = {});
    void applyAuthoritativeChanges(const QList<ClaudeSession>& sessions, const QSet<QString>& suppressedIDs);
    void finishPoll(const HelperResult& result);

    PetState& pet_;
    const ControllerServices& services_;
    SessionListState& list_;
    QList<ClaudeSession> petSessionsRaw_;
    std::optional<QList<ClaudeSession>> lastAuthoritativeRaw_;
    bool petPollInFlight_ = false;
    HelperCall pollCall_;
    // Moves on when the pet is switched off, so that a poll still out then is dropped.
    quint64 petPollGeneration_ = 0;
};
