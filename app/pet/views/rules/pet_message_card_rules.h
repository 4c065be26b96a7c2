#pragma once
// What the pet's message card shows for the model's card members: the status or hint line and its
// tint, the border, the field's state, placeholder, help and outline, the sent bubble, the failure
// link; the send button's face; and the rows of the target's queue. Pure: the widgets only draw it.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "models/sessions/queued_session_turn.h"
#include "models/sessions/session_chat.h"

enum class PetStatusTint { secondary, green, amber };
enum class PetFieldOutline { line, focused, editing };

// The placeholder of the card's field for a provider compared exactly: "codex" and "cursor" name
// their app, anything else (another case, empty) reads as Claude.
QString petComposerPlaceholder(const QString& provider);
PetStatusTint petComposerStatusTint(const SessionSendPhase& phase);
// Sendable: something besides white space and line breaks, and a phase that is not blocked.
bool petDraftSendable(const QString& draft, const SessionSendPhase& phase);

struct PetComposerFacts {
    QString provider;
    SessionSendPhase phase = SessionSendPhase::idle();
    std::optional<QString> sentText;
    std::optional<QString> hint;
    std::optional<QString> queueNote;
    bool editing = false;
    bool fieldFocused = false;
};

struct PetComposerLook {
    // At most one of the two lines shows: the status line wins over the hint.
    std::optional<QString> statusLine;
    PetStatusTint statusTint = PetStatusTint::secondary;
    std::optional<QString> hintLine;
    std::optional<QString> queueNote;
    std::optional<QString> sentBubble;
    // Gold border and bubble while the session has accepted the message.
    bool accepted = false;
    bool fieldEnabled = true;
    QString placeholder;
    QString fieldHelp;
    PetFieldOutline outline = PetFieldOutline::line;
    bool showsFailureLink = false;
};

PetComposerLook petComposerLook(const PetComposerFacts& facts);

inline const QString petComposerCloseHelp = QStringLiteral("Close. A message in flight still lands.");
inline const QString petComposerCloseName = QStringLiteral("Close the message card");
inline const QString petComposerFailureLink = QStringLiteral("Open the session view");

enum class PetSendFace { ring, check, plane };

struct PetSendButtonLook {
    PetSendFace face = PetSendFace::plane;
    // Only the plane is ever clickable, and only with a sendable draft (gold, ink glyph).
    bool clickable = false;
    QString accessibleName;
    QString help;

    friend bool operator==(const PetSendButtonLook&, const PetSendButtonLook&) = default;
};

// Sending first, then accepted, else the plane (never clickable while blocked).
PetSendButtonLook petSendButtonLook(const SessionSendPhase& phase, const QString& draft);

enum class PetQueueTint { accent, green, amber };

struct PetQueuedRowLook {
    QueuedSessionTurn turn;
    QString stateLabel;
    PetQueueTint stateTint = PetQueueTint::accent;
    bool unfolded = false;
    bool editing = false;
    bool showsCancel = false;
    // The detail line of an unfolded row: the preview note and the Edit button.
    bool showsPreviewNote = false;
    bool showsEdit = false;
    QString textHelp;
    QString textAccessibleName;
};

struct PetQueueLook {
    // Empty when nothing is drawn.
    QList<PetQueuedRowLook> rows;
    QString header;
    std::optional<QString> overflowLink;
};

// The card's rows of `turns` (at most three: waiting first, then delivering), the header counting
// every waiting turn, and the link to the waiting turns left out (delivering ones never count).
PetQueueLook petQueueLook(const QList<QueuedSessionTurn>& turns, const std::optional<QString>& expandedID,
                          const std::optional<QString>& editingID,
                          const std::function<bool(const QueuedSessionTurn&)>& hasFullText);

inline const QString petQueuePreviewNote = QStringLiteral("First 80 characters; queued from the glasses or phone.");
inline const QString petQueueEditHelp =
    QStringLiteral("Put this message in the field. Return replaces it in the queue.");
inline const QString petQueueCancelHelp = QStringLiteral("Cancel this queued message. It will not be sent.");
inline const QString petQueueCancelName = QStringLiteral("Cancel queued message");
