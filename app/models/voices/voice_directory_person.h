#pragma once
// One enrolled voice as the voice directory lists it, with the meetings it was heard in. Every key
// falls back to its own default; only the identifiers are required.

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "models/json/json_value.h"

// One meeting in which an enrolled voice was heard.
struct VoiceDirectoryAppearance {
    QString sessionId;
    QString title = QStringLiteral("Untitled meeting");
    QString date;
    QString source;
    bool isMutable = true;
    qint64 segments = 0;
    qint64 speakingMs = 0;
    // What the speaking time was measured from.
    QString speakingTimeSource = QStringLiteral("chunks");
    std::optional<double> observedMatch;
    QString reliability = QStringLiteral("weak");
    bool confirmedByHuman = false;
    bool needsReview = false;

    // Nothing unless the value is an object with a non-empty string "sessionId".
    static std::optional<VoiceDirectoryAppearance> decode(const JSONValue& value);
    QString id() const { return sessionId + QLatin1Char(':') + title; }
    friend bool operator==(const VoiceDirectoryAppearance&, const VoiceDirectoryAppearance&) = default;
};

struct VoiceDirectoryPerson {
    QString name;
    bool isOwner = false;
    // Training samples (voiceprints) in the profile, and how many came from each source.
    qint64 embeddings = 0;
    QMap<QString, qint64> sources;
    // False when the sample count and the per-source counts disagree.
    bool sourcesAligned = true;
    qint64 assertedSegments = 0;
    qint64 candidateSegments = 0;
    qint64 assertedSpeakingMs = 0;
    qint64 candidateSpeakingMs = 0;
    qint64 meetingCount = 0;
    qint64 reviewMeetingCount = 0;
    std::optional<double> observedMatch;
    qint64 observedMatchSegments = 0;
    // Scored segments per reliability tier name.
    QMap<QString, qint64> reliabilityCounts;
    // The server's date strings, shown as received.
    std::optional<QString> firstSeen;
    std::optional<QString> lastSeen;
    QList<VoiceDirectoryAppearance> appearances;

    // Nothing unless the value is an object with a non-empty string "name"; appearances that do not
    // decode are dropped.
    static std::optional<VoiceDirectoryPerson> decode(const JSONValue& value);
    const QString& id() const { return name; }
    // Meetings wait for review, or the training provenance does not add up.
    bool needsAttention() const { return reviewMeetingCount > 0 || !sourcesAligned; }
    friend bool operator==(const VoiceDirectoryPerson&, const VoiceDirectoryPerson&) = default;
};
