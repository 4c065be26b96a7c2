#pragma once
// The speaker review of one meeting as the server computes it and the helper passes it through:
// the voices it heard with their names and reliability, the lines typical of each, and the runs of
// consecutive speech by one speaker. Every field is read leniently from its own JSON kind only (a
// number written as text counts as missing); only a missing identity drops an object.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/json/json_value.h"

namespace speaker_review {
// Minutes and two-digit seconds of a millisecond count, with no hour field: 3,725,000 ms is "62:05".
QString stamp(qint64 milliseconds);
}  // namespace speaker_review

struct SpeakerThrashPair {
    // The label of the voice this one keeps swapping with.
    QString speaker;
    // Mean number of segments between swaps.
    double meanRun = 0;

    static std::optional<SpeakerThrashPair> decode(const JSONValue& value);
    friend bool operator==(const SpeakerThrashPair&, const SpeakerThrashPair&) = default;
};

struct SpeakerPhrase {
    QString text;
    qint64 atMs = 0;
    // The retained audio chunk that holds the line.
    std::optional<qint64> chunkIndex;

    // Nothing without a non-empty text.
    static std::optional<SpeakerPhrase> decode(const JSONValue& value);
    // The start and the first 24 characters: two lines with both equal are one line.
    QString id() const;
    QString stamp() const { return speaker_review::stamp(atMs); }
    friend bool operator==(const SpeakerPhrase&, const SpeakerPhrase&) = default;
};

struct SpeakerTimelineSpan {
    QString speaker;
    qint64 startMs = 0;
    qint64 endMs = 0;
    qint64 segments = 0;
    // The position in the server's timeline, counting the elements that did not decode.
    qint64 index = 0;

    static std::optional<SpeakerTimelineSpan> decode(const JSONValue& value, qint64 index);
    qint64 id() const { return index; }
    qint64 durationMs() const { return endMs > startMs ? endMs - startMs : 0; }
    QString stamp() const { return speaker_review::stamp(startMs); }
    friend bool operator==(const SpeakerTimelineSpan&, const SpeakerTimelineSpan&) = default;
};

struct ReviewVoice {
    enum class Reliability { confident, weak, unreliable, unattributed };

    std::optional<qint64> speakingMs;
    // The server's label; while the name is not asserted it is only the closest match.
    QString label;
    qint64 segments = 0;
    std::optional<double> meanSimilarity;
    bool isOwner = false;
    Reliability reliability = Reliability::weak;
    bool nameAsserted = true;
    // The server's reasons for not asserting the name, verbatim.
    QStringList assertionBlockers;
    bool confirmedByHuman = false;
    QList<SpeakerThrashPair> thrashesWith;
    QList<SpeakerPhrase> phrases;

    // Nothing without a string label; an unknown reliability reads as weak.
    static std::optional<ReviewVoice> decode(const JSONValue& value);
    // Exact and case-sensitive; nothing for any other text.
    static std::optional<Reliability> reliabilityFromRawValue(const QString& text);
    static QString rawValue(Reliability reliability);

    const QString& id() const { return label; }
    QString displayName() const;
    bool canRename() const { return !isOwner; }
    // Naming a voice attributed to nobody creates its attribution.
    bool isNameAssignment() const { return reliability == Reliability::unattributed; }
    // Voices to name first, then candidates, then named voices.
    int reviewQueueRank() const;
    bool canConfirmCandidate() const;
    bool canDeattribute() const { return reliability != Reliability::unattributed; }

    friend bool operator==(const ReviewVoice&, const ReviewVoice&) = default;
};

struct SpeakerReview {
    // Below this share of attributed speaking time no single voice's share is given.
    static constexpr double shareCoverageFloor = 0.6;

    QString sessionId;
    QString title = QStringLiteral("Untitled meeting");
    qint64 segments = 0;
    bool attributed = false;
    std::optional<qint64> assertedSegments;
    std::optional<qint64> attributedSpeakingMs;
    std::optional<qint64> unattributedSpeakingMs;
    std::optional<qint64> notCapturedMs;
    std::optional<QString> speakingTimeSource;
    qint64 durationMs = 0;
    QList<ReviewVoice> voices;
    QList<SpeakerTimelineSpan> timeline;
    // The meeting record a rename in this meeting names.
    QString recordId;
    // False for a meeting from a read-only library: no correction may change it.
    bool isMutable = true;
    QString librarySource = QStringLiteral("standalone_recordings");
    std::optional<QString> blendedRecordId;

    // Nothing for a value that is no object or has no string "sessionId".
    static std::optional<SpeakerReview> decode(const JSONValue& value);

    // The first voice with the label decides (canonically equivalent spellings match); false when none has it.
    bool assertsName(const QString& label) const;
    // The first such voice's display name; the label itself when no voice has it.
    QString displayName(const QString& label) const;
    qsizetype unnamedVoiceCount() const;
    // By rank, then more segments first, then the server's order.
    QList<ReviewVoice> voicesForReview() const;
    // The share of speaking time attributed to some voice.
    std::optional<double> speakingCoverage() const;
    // The voice's share of the speaking time of all voices whose names are asserted; nothing while
    // the coverage is under the floor.
    std::optional<double> shareOfIdentified(const ReviewVoice& voice) const;
    friend bool operator==(const SpeakerReview&, const SpeakerReview&) = default;

private:
    const ReviewVoice* firstVoiceLabelled(const QString& label) const;
};
