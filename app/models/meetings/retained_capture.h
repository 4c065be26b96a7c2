#pragma once
// The two kinds of meeting capture the server kept without turning them into a meeting, as the
// helper's "meeting-orphans" lists them: unsaved captures it can recover ("items") and still-open
// captures it can save ("stranded"), with the row texts the panel and the meeting library show.

#include <QList>
#include <QString>
#include <optional>

#include "models/json/json_value.h"

struct OrphanCapture {
    QString sessionId;  // never empty; the row's identity
    qint64 chunkFiles = 0;
    std::optional<double> ageHours;
    bool recovered = false;
    bool recovering = false;
    bool recoverable = false;
    QString expiresAt;

    // A capture from one element of "items"; nothing when it is no object or has no non-empty
    // "sessionId" string.
    static std::optional<OrphanCapture> decode(const JSONValue& value);
    static QList<OrphanCapture> decodeList(const JSONArray& elements);
    // The captures offered for recovery, in order.
    static QList<OrphanCapture> recoverableAmong(const QList<OrphanCapture>& captures);

    const QString& id() const { return sessionId; }
    // "<short id> · 2 chunks · 3.0h", or "<short id> · recovering · 2 chunks".
    QString label() const;

    bool operator==(const OrphanCapture&) const = default;
};

struct StrandedCapture {
    QString sessionId;  // never empty; the row's identity
    qint64 idleMinutes = 0;
    qint64 capturedMinutes = 0;
    qint64 chunks = 0;
    bool canSave = false;
    QString transcriptState;

    // A capture from one element of "stranded"; nothing when it is no object or has no non-empty
    // "sessionId" string.
    static std::optional<StrandedCapture> decode(const JSONValue& value);
    static QList<StrandedCapture> decodeList(const JSONArray& elements);

    const QString& id() const { return sessionId; }
    // "<short id> · 4 min idle · ready to save", or why it cannot be saved.
    QString label() const;

    bool operator==(const StrandedCapture&) const = default;
};

// A capture id as a row shows it: whole below 19 characters, else its first 18 and "…".
QString shortCaptureId(const QString& sessionId);
