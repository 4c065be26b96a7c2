// The live feed's connection: runs, reconnections and fallbacks.
#include "controller/sessions/session_stream_state.h"

#include "models/sessions/session_live_event.h"

SessionStreamState::SessionStreamState(const ControllerServices& services, SessionListState& list, QObject* parent)
    : ModelState(parent), services_(services), list_(list) {}

SessionStreamState::~SessionStreamState() {
    // A stream runs for hours; it must not outlive the model it reports to.
    cancelLoop();
}

// The generation goes up before the cancel, so a callback or timer of the old run that still fires
// finds a stale number and does nothing.
void SessionStreamState::cancelLoop() {
    ++generation_;
    call_.cancel();
    call_ = HelperCall();
    retryTimer_.cancel();
    row_.reset();
}

// cancelLoop clears row_, so the new row is set after it. Clearing after_ makes the first run ask
// for a seed instead of resuming at another session's event.
void SessionStreamState::startSessionStream(const ClaudeSession& row) {
    cancelLoop();
    sessionFeed.set(std::nullopt);
    row_ = row;
    after_.reset();
    reconnections_ = 0;
    runOnce();
}

void SessionStreamState::stopSessionStream() {
    cancelLoop();
    sessionFeed.set(std::nullopt);
}

bool SessionStreamState::isOpen(const ClaudeSession& row) const {
    return list_.openClaudeRow.get() && list_.openClaudeRow.get()->id == row.id;
}

// Needs row_ to be set. It leaves the generation alone, so a reconnection belongs to the same
// stream as the run before it.
void SessionStreamState::runOnce() {
    const ClaudeSession& row = *row_;
    // No limit of ours: the helper bounds the stream itself.
    HelperRequest request(QStringList{QStringLiteral("session-stream"), QStringLiteral("--provider"), row.provider,
                                      QStringLiteral("--session"), row.sessionId},
                          std::nullopt);
    if (after_)
        request.arguments << QStringLiteral("--after") << *after_;
    else
        request.arguments << QStringLiteral("--seed") << QStringLiteral("turn");
    const quint64 generation = generation_;
    call_ = services_.helper.run(
        request, this, [this, generation](const HelperResult& result) { onEnd(generation, result); },
        [this, generation](const QString& line) { onLine(generation, line); });
}

void SessionStreamState::onLine(quint64 generation, const QString& line) {
    // Lines are also dropped once the user has opened another session, even if the stream was not
    // stopped.
    if (generation != generation_ || !row_ || !isOpen(*row_)) return;
    const std::optional<SessionLiveEvent> event = SessionLiveEvent::parse(QStringView(line), services_.clock.now());
    if (!event) return;
    SessionLiveFeed feed = sessionFeed->value_or(SessionLiveFeed{});
    feed.apply(*event);
    // Any line that parses proves the connection works, so it also ends the "reconnecting" state.
    feed.connected = true;
    feed.fallbackReason.reset();
    sessionFeed.set(std::move(feed));
}

SessionStreamState::Outcome SessionStreamState::outcomeOf(const HelperResult& result) const {
    // Every failure of the run (no helper, a refusal such as no pairing token, an unreadable reply,
    // the progress limit of a long stream) is worth another try.
    if (!result.succeeded()) return {OutcomeKind::retry, {}};
    // A reply without a reason counts as "closed" and is retried. A reason not known here stops
    // the stream and is passed on to the feed.
    const QString reason =
        result.response().details.value(QStringLiteral("reason")).stringValue().value_or(QStringLiteral("closed"));
    if (reason == QLatin1String("done")) return {OutcomeKind::done, {}};
    if (reason == QLatin1String("heartbeat_gap") || reason == QLatin1String("closed") ||
        reason == QLatin1String("max_seconds"))
        return {OutcomeKind::retry, {}};
    return {OutcomeKind::stop, reason};
}

void SessionStreamState::onEnd(quint64 generation, const HelperResult& result) {
    if (generation != generation_ || result.wasCancelled() || !row_) return;
    // With the session no longer open the loop ends here, with neither a retry nor a fallback
    // mark.
    if (!isOpen(*row_)) return;
    const Outcome outcome = outcomeOf(result);
    switch (outcome.kind) {
    case OutcomeKind::done:
        return;
    case OutcomeKind::stop:
        markSessionFeedFallback(outcome.reason);
        return;
    case OutcomeKind::retry:
        break;
    }
    // The count restarts only with startSessionStream, so the delays limit the reconnections of
    // the whole stream. With three delays, the fourth end worth a retry would mark "stream_lost".
    if (reconnections_ >= retryDelaysSeconds.size()) {
        markSessionFeedFallback(QStringLiteral("stream_lost"));
        return;
    }
    // Resumes after the last event received; with no feed or no id yet, the next run asks for the
    // seed again.
    after_ = sessionFeed.get() ? sessionFeed.get()->lastID : std::nullopt;
    const double pause = retryDelaysSeconds.at(reconnections_);
    ++reconnections_;
    markSessionFeedFallback(QStringLiteral("reconnecting"));
    retryTimer_ = services_.timers.schedule(pause, this, [this, generation] {
        if (generation == generation_ && row_) runOnce();
    });
}

// Changes only the connection fields, so what the feed has gathered stays visible, and its lastID
// stays usable for resuming. Without a feed it creates an empty one to carry the reason.
void SessionStreamState::markSessionFeedFallback(const QString& reason) {
    SessionLiveFeed feed = sessionFeed->value_or(SessionLiveFeed{});
    feed.connected = false;
    feed.fallbackReason = reason;
    sessionFeed.set(std::move(feed));
}
