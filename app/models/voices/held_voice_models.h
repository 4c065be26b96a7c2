#pragma once
// What the helper reports about held voices: audio of meeting speakers the server could not match
// to an enrolled voice, kept for a while in numbered chunks. A session's held audio, one held sample
// with the voice the server suggests for it, and a group of samples that sound alike. Each decodes
// from one JSON value and yields nothing, never an error, when the value is unusable; a sample is
// one session's chunk, whatever suggestion travels with it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "models/json/json_value.h"

// The held, unrecognised audio of one meeting session.
struct ExtAudioSession {
    QString sessionId;  // never empty
    qint64 chunks = 0;
    double ageHours = 0;
    QString expiresIn;  // the server's own words for the time left
    // Ascending, negatives dropped, duplicates kept.
    QList<qint64> chunkIndices;

    static std::optional<ExtAudioSession> decode(const JSONValue& value);
    const QString& id() const { return sessionId; }
    friend bool operator==(const ExtAudioSession&, const ExtAudioSession&) = default;
};
size_t qHash(const ExtAudioSession& session, size_t seed = 0);

// The enrolled voice the server suggests for one held sample.
struct HeldVoiceSuggestion {
    QString name;  // never empty
    double similarity = 0;
    QString tier = QStringLiteral("likely");
    qint64 agreeing = 0;
    bool ownerCaution = false;

    static std::optional<HeldVoiceSuggestion> decode(const JSONValue& value);
    friend bool operator==(const HeldVoiceSuggestion&, const HeldVoiceSuggestion&) = default;
};
size_t qHash(const HeldVoiceSuggestion& suggestion, size_t seed = 0);

// One held sample: a chunk of one session's audio. Equal and hashed by session and chunk alone.
struct HeldSampleRef {
    QString sessionId;
    qint64 chunkIndex = 0;
    std::optional<HeldVoiceSuggestion> suggestion;

    HeldSampleRef() = default;
    // Where only the session and the chunk are known; checks nothing.
    HeldSampleRef(QString sessionId, qint64 chunkIndex) : sessionId(std::move(sessionId)), chunkIndex(chunkIndex) {}

    // Nothing without a non-empty "sessionId" and a non-negative number "chunkIndex"; a suggestion
    // that does not decode leaves the sample without one.
    static std::optional<HeldSampleRef> decode(const JSONValue& value);
    // The session, "#" and the chunk in decimal.
    QString id() const;
    // "sessionId" and "chunkIndex", as the naming and discard commands take each sample.
    QVariantMap payload() const;
    friend bool operator==(const HeldSampleRef& left, const HeldSampleRef& right) { return left.id() == right.id(); }
};
size_t qHash(const HeldSampleRef& sample, size_t seed = 0);

// Held samples that sound alike, with the voice the server suggests for the whole group.
struct HeldVoiceGroup {
    QString id;                     // never empty
    QList<HeldSampleRef> members;   // never empty
    QStringList sessions;
    qint64 sampleCount = 0;         // the members' count when the server gives none
    double coherence = 0;
    HeldSampleRef seed;             // the first member when the server names none
    std::optional<QString> suggestionName;
    double suggestionSimilarity = 0;
    std::optional<QString> suggestionTier;
    qint64 suggestionAgreeing = 0;
    qint64 suggestionOf = 0;
    bool ownerCaution = false;

    static std::optional<HeldVoiceGroup> decode(const JSONValue& value);
    // The seed first, then every member that is not the seed, in order: what listening steps through.
    QList<HeldSampleRef> playOrder() const;
    friend bool operator==(const HeldVoiceGroup&, const HeldVoiceGroup&) = default;
};
size_t qHash(const HeldVoiceGroup& group, size_t seed = 0);

// The samples as the naming and discard commands take them: one compact JSON array of objects
// with the keys in sorted order ("chunkIndex" before "sessionId"), the list's order and repeats
// kept, a "/" written "\/". "[]" for an empty list and for one that cannot be written as UTF-8.
QString heldMembersJSON(const QList<HeldSampleRef>& samples);
