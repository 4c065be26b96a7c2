#pragma once
// What the app knows while the user continues a coding session: a line of the chat log, the
// binding to the session's thread, the verdict whether that thread may be attached now, the phase
// of one send from a composer, and the sent turn that has not settled yet. Values only: none
// runs the helper or reads a reply.

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <optional>

#include "models/text/user_perceived_text.h"

struct SessionChatMessage {
    enum class Role { user, assistant, status };

    // Every line gets an id of its own, so two equal texts are still two lines.
    SessionChatMessage(Role role, QString text) : id(QUuid::createUuid()), role(role), text(std::move(text)) {}

    QUuid id;
    Role role;
    QString text;
};

struct SessionChatBinding {
    QString bindingId;
    qint64 epoch = 0;
    QString boundTo;
    double expiresAt = 0;  // milliseconds since 1970

    // A binding lapsing in this very millisecond, or one without an expiry (0), is not used again.
    bool expired(double nowMillis) const { return expiresAt <= nowMillis; }
};

struct SessionChatVerdict {
    bool attachable = false;
    QString reason;
    QString reasonCopy;
    qint64 ownerCount = 0;

    // Someone else holds a thread we may attach: the user confirms once before sending into it.
    bool caution() const { return attachable && ownerCount > 0; }
};

class SessionSendPhase {
public:
    enum class Kind { idle, sending, landed, queued, failed, blocked };

    // How long a composer shows a settled phase before it moves on.
    static constexpr double settleSeconds = 2.8;

    static SessionSendPhase idle() { return SessionSendPhase(Kind::idle, {}); }
    static SessionSendPhase sending() { return SessionSendPhase(Kind::sending, {}); }
    static SessionSendPhase landed(QString line) { return SessionSendPhase(Kind::landed, std::move(line)); }
    static SessionSendPhase queued(QString line) { return SessionSendPhase(Kind::queued, std::move(line)); }
    static SessionSendPhase failed(QString line) { return SessionSendPhase(Kind::failed, std::move(line)); }
    static SessionSendPhase blocked(QString line) { return SessionSendPhase(Kind::blocked, std::move(line)); }

    Kind kind() const { return kind_; }
    bool accepted() const { return kind_ == Kind::landed || kind_ == Kind::queued; }
    bool isSending() const { return kind_ == Kind::sending; }
    bool isBlocked() const { return kind_ == Kind::blocked; }
    // The payload unchanged (an empty one stays present), "Sending…" while sending, nothing idle.
    std::optional<QString> statusLine() const;

    friend bool operator==(const SessionSendPhase&, const SessionSendPhase&) = default;

private:
    SessionSendPhase(Kind kind, QString payload) : kind_(kind), payload_(std::move(payload)) {}
    Kind kind_;
    QString payload_;  // empty for the two cases without one, so equality compares the case alone
};

struct SessionChatPendingTurn {
    QString provider;
    QString sessionId;
    QString bindingId;
    qint64 epoch = 0;
    QString boundTo;
    QString clientTurnId;  // upper-case UUID text, kept when the same turn is sent again
    QString prompt;
    double sentAt = 0;  // seconds since 1970, with fraction; kept when the turn is sent again

    friend bool operator==(const SessionChatPendingTurn&, const SessionChatPendingTurn&) = default;

    // One JSON object with exactly the eight keys, as UTF-8 bytes.
    QByteArray encode() const;
    // Needs all eight keys with values of their JSON type; extra keys are ignored. Bytes that are
    // no JSON object, too large or too deep give nothing.
    static std::optional<SessionChatPendingTurn> decode(const QByteArray& bytes);
};

// A new client turn id: the 36-character upper-case text of a random UUID.
QString newClientTurnId();
