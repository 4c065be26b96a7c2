// Opening, loading, closing and copying the session of the detail pane.
#include "controller/sessions/session_detail_state.h"

SessionDetailState::SessionDetailState(const ControllerServices& services, CoreState& core, SessionListState& list,
                                       SessionStreamState& stream, SessionChatHooks& chat, QObject* parent)
    : ModelState(parent), services_(services), core_(core), list_(list), stream_(stream), chat_(chat) {}

SessionDetailState::~SessionDetailState() {
    // The load's callback captures this, so a running call is cancelled before the members it
    // writes are gone.
    cancelDetailLoad();
}

void SessionDetailState::cancelDetailLoad() {
    // Raising the generation before cancelling makes any answer to the old call fail the check in
    // fetchClaudeSessionDetail, even one that is not marked as cancelled.
    ++detailGeneration_;
    detailCall_.cancel();
    detailCall_ = HelperCall();
}

bool SessionDetailState::isOpen(const ClaudeSession& row) const {
    // Compared by id alone, so a newer copy of the same session's row still counts as open.
    return list_.openClaudeRow.get() && list_.openClaudeRow.get()->id == row.id;
}

void SessionDetailState::openClaudeSession(const ClaudeSession& row) {
    cancelDetailLoad();
    // The row is set before the fetch below, whose answer is dropped unless isOpen finds this row.
    list_.openClaudeRow.set(row);
    claudeSessionDetail.set(std::nullopt);
    claudeSessionDetailError.set(std::nullopt);
    core_.copyNote.set(std::nullopt);
    chat_.resetSessionChat();
    if (row.isScheduledJob()) {
        // Cleared by hand, because the cancelled load's callback returns before it reaches the
        // line that clears the flag.
        claudeSessionDetailLoading.set(false);
        // The previous session's stream would otherwise keep running for a row no longer shown.
        stream_.stopSessionStream();
        return;
    }
    fetchClaudeSessionDetail(row);
    chat_.prepareSessionChat(row);
    stream_.startSessionStream(row);
}

void SessionDetailState::fetchClaudeSessionDetail(const ClaudeSession& row) {
    cancelDetailLoad();
    claudeSessionDetailLoading.set(true);
    HelperRequest request(QStringList{QStringLiteral("claude-session-detail"), QStringLiteral("--session"),
                                      row.sessionId, QStringLiteral("--provider"), row.provider},
                          std::nullopt);
    // Read after cancelDetailLoad has raised it. If this load holds 5 and another row is opened,
    // the counter moves on to at least 6, and the answer carrying 5 is dropped.
    const quint64 generation = detailGeneration_;
    detailCall_ = services_.helper.run(request, this, [this, generation, row](const HelperResult& result) {
        // A load that lost its row (another open, a close, a newer load) leaves everything,
        // the loading flag included, to what replaced it.
        if (generation != detailGeneration_ || result.wasCancelled() || !isOpen(row)) return;
        if (result.succeeded()) {
            if (std::optional<ClaudeSessionDetail> detail =
                    ClaudeSessionDetail::decode(JSONValue(result.response().details)))
                claudeSessionDetail.set(std::move(detail));
            else
                claudeSessionDetailError.set(unreadableDetail);
        } else {
            claudeSessionDetailError.set(result.error().errorDescription());
        }
        claudeSessionDetailLoading.set(false);
    });
}

void SessionDetailState::closeClaudeSession() {
    stream_.stopSessionStream();
    cancelDetailLoad();
    // As in opening, the outdated load will not clear this flag itself, and a flag left set would
    // keep claudeSessionRouteActive true after the close.
    claudeSessionDetailLoading.set(false);
    list_.openClaudeRow.set(std::nullopt);
    claudeSessionDetail.set(std::nullopt);
    claudeSessionDetailError.set(std::nullopt);
    core_.copyNote.set(std::nullopt);
    chat_.resetSessionChat();
}

void SessionDetailState::copyClaudeSession() {
    // No detail loaded and a copy text of nothing but whitespace both end up empty here, so the
    // clipboard keeps what it held.
    const QString text = claudeSessionDetail.get() ? claudeSessionDetail.get()->copyText.trimmed() : QString();
    if (text.isEmpty()) {
        core_.copyNote.set(nothingToCopy);
        return;
    }
    services_.desktop.clipboard.setPlainText(text);
    core_.copyNote.set(copiedKickstart);
}

bool SessionDetailState::claudeSessionRouteActive() const {
    // The optionals are tested for presence, not content, so an error with empty text still keeps
    // the pane shown.
    return list_.openClaudeRow.get() || claudeSessionDetail.get() || claudeSessionDetailLoading.get() ||
           claudeSessionDetailError.get();
}
