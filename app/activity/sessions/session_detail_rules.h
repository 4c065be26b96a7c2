#pragma once
// What the session detail pane shows, decided from the open row, its detail and the chat state as
// plain values: the header, the body block, the footer, the scheduled job's facts, the live
// ACTIVITY block's face, the composer's items and its queued follow-ups. The widgets only draw these.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "design/look/kiv_palette.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/claude_session_detail.h"
#include "models/sessions/queued_session_turn.h"
#include "models/sessions/session_chat.h"
#include "models/sessions/session_live_feed.h"

struct SessionDetailFacts {
    std::optional<ClaudeSession> row;
    std::optional<ClaudeSessionDetail> detail;
    bool loading = false;
    std::optional<QString> error;
    std::optional<QString> copyNote;
};

struct SessionDetailLook {
    enum class Body { jobFacts, loading, error, transcript, nothing };
    // The provider mark (absent without an open row) and its tint.
    std::optional<QString> mark;
    QColor markTint;
    QString title;
    QString subtitle;
    std::optional<QString> cwd;
    Body body = Body::nothing;
    QString errorText;
    bool showsRetry = false;
    std::optional<QString> truncatedNote;
    bool showsNoProseNote = false;
    bool showsFooter = false;
    bool showsCopy = false;
    bool copyEnabled = false;
    std::optional<QString> copyNote;
    bool showsComposer = false;
};
SessionDetailLook sessionDetailLook(const SessionDetailFacts& facts);

struct ScheduledJobFact {
    QString label;
    QString value;
    bool operator==(const ScheduledJobFact&) const = default;
};
// Job, Script, Started, then Status "Running" or Finished and Duration; labels in capitals.
QList<ScheduledJobFact> scheduledJobFacts(const ClaudeSession& row, const QTimeZone& zone = QTimeZone::systemTimeZone(),
                                          const QLocale& locale = QLocale());
inline const QString scheduledJobNote =
    QStringLiteral("KIV started this Claude run in the background. It keeps no conversation to open or continue.");

// The ACTIVITY block.
enum class SessionActivityColor { green, amber, danger, muted, accent };
struct SessionActivityLabel {
    QString text;
    SessionActivityColor color;
    bool operator==(const SessionActivityLabel&) const = default;
};
struct SessionActivityFace {
    enum class Kind { connecting, fallback, live };
    Kind kind = Kind::connecting;
    // The one line of the connecting and fallback faces.
    QString line;
    SessionActivityColor dot = SessionActivityColor::muted;
    QString stateWord;
    QString stateDetail;
    QString elapsed;
    QString prompt;
    QStringList tools;
    QList<SessionActivityLabel> footer;
};
QString sessionActivityFallbackLine(const QString& reason);
SessionActivityFace sessionActivityFace(const std::optional<SessionLiveFeed>& feed, qint64 queued, const QDateTime& now);
KivColor sessionActivityColor(SessionActivityColor color);

// The chat composer.
struct SessionComposerFacts {
    std::optional<ClaudeSession> row;
    std::optional<QString> gate;
    QList<SessionChatMessage> messages;
    bool polling = false;
    bool forking = false;
    bool sending = false;
    std::optional<QString> parkHint;
    std::optional<QString> refusal;
    std::optional<QString> supplement;
    std::optional<QString> changedRevision;
    bool retryAvailable = false;
    bool forkAvailable = false;
    QString forkPrompt;
    QString draft;
    bool editing = false;
    std::optional<SessionChatVerdict> verdict;
    bool queueListed = false;
};
struct SessionComposerLook {
    bool shown = false;
    std::optional<QString> gate;
    bool working = false;
    bool forkingLine = false;
    bool showsParkHint = false;
    bool showsRefusal = false;
    bool showsRefreshAndContinue = false;
    bool showsRetry = false;
    bool showsFork = false;
    bool forkEnabled = false;
    bool showsForkHint = false;
    bool inputEnabled = true;
    QString sendTitle = QStringLiteral("Send");
    bool sendEnabled = false;
    std::optional<QString> cautionNote;
    bool showsQueue = false;
};
SessionComposerLook sessionComposerLook(const SessionComposerFacts& facts);
inline const QString sessionWorkingLine = QStringLiteral("Working — it keeps running if you close this window.");
inline const QString sessionForkingLine = QStringLiteral("Forking — copying this thread and running your message there…");
inline const QString sessionForkHint = QStringLiteral("Type a message below to fork with it.");
inline const QString sessionForkHelp =
    QStringLiteral("Runs your message in a copy of this thread. The original is untouched.");

// The queued follow-ups.
QString sessionQueueHeader(const QList<QueuedSessionTurn>& turns);
struct SessionQueueRowLook {
    QString stateLine;
    SessionActivityColor stateColor = SessionActivityColor::amber;
    bool primaryText = false;
    bool highlighted = false;
    // "Edit" or "Keep it as it was", then "Cancel"; none for a turn that cannot be cancelled.
    std::optional<QString> editTitle;
    bool showsCancel = false;
};
SessionQueueRowLook sessionQueueRowLook(const QueuedSessionTurn& turn, const std::optional<QueuedSessionTurn>& editing);
