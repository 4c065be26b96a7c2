#pragma once
// Naming held samples is a two-step exchange: a preview answers with a receipt that carries a
// preview hash and an expiry, an explicit apply sends the hash back and answers with a receipt of
// what happened; resume and undo answer with receipts of the same shape, and the naming history
// lists past batches. These values hold those answers whole (`raw`, which the sheets read further)
// beside the fields the app decides on. Nothing here fails loudly: a missing or mistyped key takes
// its default and an unusable element is dropped.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/time/clock.h"
#include "models/voices/held_voice_models.h"
#include "models/json/json_value.h"

// One playable match inside a previewed meeting.
struct HeldNamingPlayback {
    QString sessionId;  // never empty
    qint64 chunkIndex = 0;  // never negative
    qint64 position = 0;    // the transcript position, never negative

    static std::optional<HeldNamingPlayback> decode(const JSONValue& value);
    // The session, chunk and position joined by "#".
    QString id() const;
};

// The part of a receipt or batch that concerns one meeting.
struct HeldNamingMeeting {
    JSONObject raw;
    QString sessionId;  // never empty
    QString status = QStringLiteral("unknown");
    std::optional<QString> error;
    QList<qint64> named;  // chunks of the named samples, as sent
    QList<qint64> wider;  // chunks of the wider matches, as sent
    qint64 labelled = 0;  // the named and wider counts together when the server gives none
    bool roomRisk = false;
    bool labelsNewerThanGraph = false;
    QList<HeldNamingPlayback> playback;

    static std::optional<HeldNamingMeeting> decode(const JSONValue& value);
    const QString& id() const { return sessionId; }
    // One line per copy of the meeting's data the naming touched: "copy: status", and " — error"
    // when the copy reports one.
    QStringList copySummaries() const;
};

// What happened to one named sample.
struct HeldNamingMemberOutcome {
    HeldSampleRef sample;
    QString status = QStringLiteral("unknown");
    QString enrollmentStatus = QStringLiteral("unknown");
    QString labelStatus = QStringLiteral("unknown");
    QString audioStatus = QStringLiteral("unknown");
    std::optional<qint64> position;
    std::optional<QString> reason;

    static std::optional<HeldNamingMemberOutcome> decode(const JSONValue& value);
    QString id() const { return sample.id(); }
    // The sample can still serve the voice profile but adds no transcript label.
    bool hasNoTranscriptPosition() const;
};

// One answer of preview, apply, resume or undo, from the details of the helper's reply.
struct HeldNamingReceipt {
    JSONObject raw;
    QString kind = QStringLiteral("unknown");
    QString speaker = QStringLiteral("Voice");
    std::optional<QString> previewHash;
    std::optional<QDateTime> expiresAt;  // UTC
    bool owner = false;
    std::optional<QString> ownerWarning;
    bool requiresListening = false;
    QList<HeldNamingMeeting> meetings;
    std::optional<QString> batchId;
    std::optional<QString> undoHandle;
    QList<HeldSampleRef> members;
    qint64 httpStatus = 200;

    HeldNamingReceipt() = default;
    explicit HeldNamingReceipt(const JSONObject& details);

    // The preview hash, else the batch, else the kind.
    QString id() const;

    qint64 enrolled() const;
    qint64 deleted() const;
    std::optional<qint64> profileEmbeddings() const;
    QList<HeldNamingMemberOutcome> memberOutcomes() const;
    // Segments labelled in the meetings the undo reverted.
    qint64 restoredSegments() const;
    bool partial() const;
    qint64 noTranscriptCount() const;
    // Member entries the server would name ("ready" or "no_transcript_position"), counted on the
    // raw entries whether or not they decode as samples.
    qint64 eligibleSamples() const;
    // Segments labelled in the meetings that are ready or applied.
    qint64 labelled() const;
    // A usable preview whose hash has 64 characters and whose expiry is later than the clock's now.
    // The same receipt stops being applicable once the expiry passes, so ask anew each time.
    bool canApply(const Clock& clock) const;
    // canApply, with the owner acknowledgement when the name is the owner's and the listening one
    // when the server asks for it.
    bool canApply(const Clock& clock, bool ownerAcknowledged, bool listened) const;

    // A JSON number counts milliseconds since 1970; a text is an internet date-time with or
    // without a fraction of a second. Anything else is no expiry.
    static std::optional<QDateTime> expiryOf(const JSONValue& value);
};

// One entry of the naming history.
struct HeldNamingBatch {
    JSONObject raw;
    QString batchId;  // never empty
    QString speaker = QStringLiteral("Voice");
    QString status = QStringLiteral("unknown");
    std::optional<QString> undoHandle;
    QList<HeldNamingMeeting> meetings;

    static std::optional<HeldNamingBatch> decode(const JSONValue& value);
    const QString& id() const { return batchId; }
    // An interrupted or partial batch, which the history offers to resume or undo.
    bool needsReview() const;
    QList<HeldNamingMemberOutcome> memberOutcomes() const;
    std::optional<qint64> profileEmbeddings() const;
};
