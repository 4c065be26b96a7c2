#pragma once
// One message waiting in the server's queue of a busy coding session, and the rules every view of
// a queue shares: which rows are listed, how a row reads, whether it can still be cancelled, which
// rows a card shows, and how a cancel's reply is read.

#include <QList>
#include <QString>
#include <optional>

#include "models/json/json_value.h"

struct QueuedSessionTurn {
    // Nothing when the row is absent, no object, or has no non-empty string "clientTurnId"; every
    // other member falls back to its default when missing or mistyped.
    static std::optional<QueuedSessionTurn> decode(const std::optional<JSONValue>& row);

    QString clientTurnId;
    QString status = QStringLiteral("waiting");
    qint64 position = -1;
    double queuedAt = 0;
    qint64 attempts = 0;
    QString preview;
    QString reason;
    double settledAt = 0;

    const QString& id() const { return clientTurnId; }
    bool isWaiting() const { return status == QLatin1String("waiting"); }
    bool isDelivering() const { return status == QLatin1String("delivering"); }
    // Only a waiting message may be cancelled or edited.
    bool cancellable() const { return isWaiting(); }
    bool showsInQueue() const;
    QString stateLine() const;

    // "cancelled", "already_delivering", "unknown_turn" or "unavailable", from the cancel reply's
    // details "state" and "status".
    static QString cancelVerdict(const QString& state, const QString& status);
    // Waiting rows before the delivering one, by position then queue time, stable; at most limit.
    static QList<QueuedSessionTurn> cardRows(const QList<QueuedSessionTurn>& turns, qsizetype limit = 3);

    friend bool operator==(const QueuedSessionTurn&, const QueuedSessionTurn&) = default;
};
