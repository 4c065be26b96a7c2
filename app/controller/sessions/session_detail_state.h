#pragma once
// The session open in the detail pane: opening a row (its transcript detail, the chat's
// preparation and the live stream, in that order), closing it, and copying its kickstart text for
// another agent. Every late detail answer is applied only while its row is still the open one.

#include <QString>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/model_state.h"
#include "controller/sessions/session_chat_hooks.h"
#include "controller/sessions/session_list_state.h"
#include "controller/sessions/session_stream_state.h"
#include "models/sessions/claude_session_detail.h"

class SessionDetailState final : public ModelState {
public:
    static inline const QString unreadableDetail = QStringLiteral("The helper returned a session this build cannot read.");
    static inline const QString nothingToCopy = QStringLiteral("Nothing to copy");
    static inline const QString copiedKickstart = QStringLiteral("Copied kickstart for another agent");

    SessionDetailState(const ControllerServices& services, CoreState& core, SessionListState& list,
                       SessionStreamState& stream, SessionChatHooks& chat, QObject* parent = nullptr);
    ~SessionDetailState() override;

    Published<std::optional<ClaudeSessionDetail>> claudeSessionDetail{*this, std::nullopt};
    Published<bool> claudeSessionDetailLoading{*this, false};
    Published<std::optional<QString>> claudeSessionDetailError{*this, std::nullopt};

    // Makes the row the open one and clears what belonged to the session open before. A
    // scheduled-job run fetches nothing, prepares no chat and stops the previous live stream.
    void openClaudeSession(const ClaudeSession& row);
    void closeClaudeSession();
    // Puts the detail's trimmed kickstart text on the clipboard, or says there is nothing to copy.
    void copyClaudeSession();
    // Loads the row's detail (no time limit), replacing a load that runs; the chat's transcript
    // refresh runs it too.
    void fetchClaudeSessionDetail(const ClaudeSession& row);

    // The detail pane is shown: a row, a detail, a load or an error is present.
    bool claudeSessionRouteActive() const;

private:
    void cancelDetailLoad();
    bool isOpen(const ClaudeSession& row) const;

    const ControllerServices& services_;
    CoreState& core_;
    SessionListState& list_;
    SessionStreamState& stream_;
    SessionChatHooks& chat_;
    quint64 detailGeneration_ = 0;
    HelperCall detailCall_;
};
