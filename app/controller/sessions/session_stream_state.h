#pragma once
// Following the open session live: one session-stream helper run for the open row, each event line
// folded into the feed as it arrives, a lost stream resumed after 2, 4 and 8 seconds (at most three
// times per opened session, after the newest event id), and a short reason left in the feed when
// the live feed cannot be had.

#include <QList>
#include <QString>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/model_state.h"
#include "controller/sessions/session_list_state.h"
#include "models/sessions/session_live_feed.h"

class SessionStreamState final : public ModelState {
public:
    static inline const QList<double> retryDelaysSeconds = {2, 4, 8};

    SessionStreamState(const ControllerServices& services, SessionListState& list, QObject* parent = nullptr);
    ~SessionStreamState() override;

    // The open session's live feed; absent while connecting and when stopped.
    Published<std::optional<SessionLiveFeed>> sessionFeed{*this, std::nullopt};

    // Follows the row (which the caller has made the open row), replacing any stream that runs.
    void startSessionStream(const ClaudeSession& row);
    // Stops following and removes the feed.
    void stopSessionStream();

private:
    enum class OutcomeKind { stop, retry, done };
    struct Outcome {
        OutcomeKind kind;
        QString reason;  // stop
    };

    void runOnce();
    void onLine(quint64 generation, const QString& line);
    void onEnd(quint64 generation, const HelperResult& result);
    Outcome outcomeOf(const HelperResult& result) const;
    bool isOpen(const ClaudeSession& row) const;
    void markSessionFeedFallback(const QString& reason);
    void cancelLoop();

    const ControllerServices& services_;
    SessionListState& list_;
    // Each started loop has its own generation; an answer of an older one is never applied.
    quint64 generation_ = 0;
    std::optional<ClaudeSession> row_;
    std::optional<QString> after_;
    int reconnections_ = 0;
    HelperCall call_;
    TimerHandle retryTimer_;
};
