#pragma once
// The idle sessions the user dropped from the pet's list: each stays hidden while its update stamp
// is the one it had when dropped, and until an authoritative poll no longer lists it.

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include "models/sessions/claude_session.h"

class PetDismissals {
public:
    // How long a session must have been idle, in seconds, before it may be dropped.
    static constexpr qint64 idleGrace = 600;

    explicit PetDismissals(QMap<QString, QString> stamps = {}) : stamps_(std::move(stamps)) {}

    // Row id to the row's updatedAt text when it was dropped.
    const QMap<QString, QString>& stamps() const { return stamps_; }

    // Not working, with a readable update time at least idleGrace before now.
    static bool isDismissable(const ClaudeSession& row, const QDateTime& now);
    void dismiss(const ClaudeSession& row);
    bool hides(const ClaudeSession& row) const;
    QList<ClaudeSession> filter(const QList<ClaudeSession>& rows) const;
    // Forgets the stamps of rows not in the list.
    void prune(const QList<ClaudeSession>& against);

    bool isEmpty() const { return stamps_.isEmpty(); }
    friend bool operator==(const PetDismissals&, const PetDismissals&) = default;

private:
    QMap<QString, QString> stamps_;
};
