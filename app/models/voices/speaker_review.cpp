// Decoding the speaker review and the values every reader of it derives.
#include "models/voices/speaker_review.h"

#include <algorithm>
#include <numeric>

#include "models/json/lenient_fields.h"
#include "models/text/user_perceived_text.h"

namespace {

// Each key takes a value of its own JSON kind only; anything else is missing.
std::optional<QString> reviewText(const JSONObject& object, const QString& key) {
    return object.value(key).stringValue();
}
std::optional<qint64> reviewInteger(const JSONObject& object, const QString& key) {
    return object.value(key).intValue();
}
std::optional<double> reviewReal(const JSONObject& object, const QString& key) {
    return object.value(key).doubleValue();
}
// A flag of another JSON kind takes the fallback just as a missing one does, so each caller's
// fallback decides what an unclear answer means.
bool reviewFlag(const JSONObject& object, const QString& key, bool fallback) {
    return object.value(key).boolValue().value_or(fallback);
}

bool reviewIsAscii(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar character) { return character.unicode() < 0x80; });
}

// Canonically equivalent spellings can differ only outside ASCII, so plain labels skip the
// normalisation that every lookup of a ribbon slice would otherwise pay for.
bool sameLabel(const QString& left, const QString& right) {
    // Identical code units settle the match before either label is scanned or normalised.
    if (left == right) return true;
    // Both sides must be ASCII to stop here. A few characters outside ASCII decompose to an ASCII
    // one, such as the Kelvin sign U+212A to "K", so a mixed pair still needs the full comparison.
    if (reviewIsAscii(left) && reviewIsAscii(right)) return false;
    // The precomposed U+00E9 and "e" followed by U+0301 differ in code units but have the same
    // decomposed form, so they match. Case is not folded: "Ana" and "ana" stay different labels.
    return left.normalized(QString::NormalizationForm_D) == right.normalized(QString::NormalizationForm_D);
}

}  // namespace

QString speaker_review::stamp(qint64 milliseconds) {
    // Division drops the started second, so 59,999 ms gives "0:59" and 60,000 ms gives "1:00".
    const qint64 seconds = milliseconds / 1000;
    return QString::asprintf("%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
}

std::optional<SpeakerThrashPair> SpeakerThrashPair::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> speaker = reviewText(*object, QStringLiteral("speaker"));
    if (!speaker) return std::nullopt;
    // A missing mean run becomes 0 and cannot be told from a received 0 afterwards. The speaker is
    // only required to be a string, so an empty one is kept.
    return SpeakerThrashPair{*speaker, reviewReal(*object, QStringLiteral("meanRun")).value_or(0)};
}

std::optional<SpeakerPhrase> SpeakerPhrase::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> text = reviewText(*object, QStringLiteral("text"));
    // Empty text counts as missing here, unlike the labels and speakers in this file, which only
    // have to be strings.
    if (!text || text->isEmpty()) return std::nullopt;
    // A missing start reads as 0, the beginning of the meeting, while the chunk index stays
    // optional because 0 is a value the server can send.
    return SpeakerPhrase{*text, reviewInteger(*object, QStringLiteral("atMs")).value_or(0),
                         reviewInteger(*object, QStringLiteral("chunkIndex"))};
}

QString SpeakerPhrase::id() const {
    // The dash keeps the number apart from text that begins with digits: 12 with "3 people" and
    // 123 with " people" would otherwise both give "123 people".
    return QString::number(atMs) + QLatin1Char('-') + user_perceived_text::prefix(text, 24);
}

// The index comes from the caller and not from the JSON, since only the loop over the whole
// timeline knows the position.
std::optional<SpeakerTimelineSpan> SpeakerTimelineSpan::decode(const JSONValue& value, qint64 index) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> speaker = reviewText(*object, QStringLiteral("speaker"));
    if (!speaker) return std::nullopt;
    // Start and end are stored as received, even when the end comes first or is missing and reads
    // as 0; durationMs() answers 0 for such a run.
    return SpeakerTimelineSpan{*speaker, reviewInteger(*object, QStringLiteral("startMs")).value_or(0),
                               reviewInteger(*object, QStringLiteral("endMs")).value_or(0),
                               reviewInteger(*object, QStringLiteral("segments")).value_or(0), index};
}

std::optional<ReviewVoice::Reliability> ReviewVoice::reliabilityFromRawValue(const QString& text) {
    // The search goes through rawValue(), so each spelling is written once. A new tier has to join
    // this list as well as the switch, or its text finds no match and ReviewVoice::decode stores
    // weak.
    for (Reliability reliability :
         {Reliability::confident, Reliability::weak, Reliability::unreliable, Reliability::unattributed})
        if (rawValue(reliability) == text) return reliability;
    return std::nullopt;
}

QString ReviewVoice::rawValue(Reliability reliability) {
    switch (reliability) {
    case Reliability::confident: return QStringLiteral("confident");
    case Reliability::weak: return QStringLiteral("weak");
    case Reliability::unreliable: return QStringLiteral("unreliable");
    case Reliability::unattributed: return QStringLiteral("unattributed");
    }
    // Reached only by a value outside the enumerators. The switch has no default label, which lets
    // a compiler warn about a tier without a case.
    return QStringLiteral("weak");
}

std::optional<ReviewVoice> ReviewVoice::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> label = reviewText(*object, QStringLiteral("label"));
    if (!label) return std::nullopt;
    ReviewVoice voice;
    // Stays optional: shareOfIdentified() gives no share to a voice without a measured time, while
    // a measured 0 gets a share of 0 if the other conditions hold.
    voice.speakingMs = reviewInteger(*object, QStringLiteral("speakingMs"));
    voice.label = *label;
    voice.segments = reviewInteger(*object, QStringLiteral("segments")).value_or(0);
    voice.meanSimilarity = reviewReal(*object, QStringLiteral("meanSimilarity"));
    voice.isOwner = reviewFlag(*object, QStringLiteral("isOwner"), false);
    // A missing tier and an unknown one both end as weak, never as unattributed, so neither puts
    // the voice among those to be named.
    voice.reliability = reliabilityFromRawValue(reviewText(*object, QStringLiteral("reliability")).value_or(QString()))
                            .value_or(Reliability::weak);
    // Without the key the name counts as asserted: the label is shown, and the voice is no
    // candidate to confirm.
    voice.nameAsserted = reviewFlag(*object, QStringLiteral("nameAsserted"), true);
    // Elements that are not strings are skipped; the others keep their order.
    if (const JSONArray* blockers = object->value(QStringLiteral("assertionBlockers")).arrayValue())
        for (const JSONValue& blocker : *blockers)
            if (std::optional<QString> text = blocker.stringValue()) voice.assertionBlockers.append(*text);
    voice.confirmedByHuman = reviewFlag(*object, QStringLiteral("confirmedByHuman"), false);
    voice.thrashesWith = lenient_fields::decodeEach<SpeakerThrashPair>(object->value(QStringLiteral("thrashesWith")));
    voice.phrases = lenient_fields::decodeEach<SpeakerPhrase>(object->value(QStringLiteral("phrases")));
    return voice;
}

QString ReviewVoice::displayName() const {
    // Several voices can show this same placeholder, so the result must not serve as a key.
    // Lookups compare the label, which id() still returns.
    return nameAsserted ? label : QStringLiteral("Unidentified voice");
}

int ReviewVoice::reviewQueueRank() const {
    // This test comes first because nameAsserted can be true for an unattributed voice, for one
    // when its key is missing. The rank is then 0; a weak voice gets 1 without an asserted name
    // and 2 with one.
    if (isNameAssignment()) return 0;
    return nameAsserted ? 2 : 1;
}

bool ReviewVoice::canConfirmCandidate() const {
    // A candidate is a voice with a suggested name still open to a decision. The owner, an
    // asserted name, a voice with no attribution and one already confirmed by a person leave
    // nothing to confirm.
    return !isOwner && !nameAsserted && reliability != Reliability::unattributed && !confirmedByHuman;
}

std::optional<SpeakerReview> SpeakerReview::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> sessionId = reviewText(*object, QStringLiteral("sessionId"));
    if (!sessionId) return std::nullopt;
    SpeakerReview review;
    review.sessionId = *sessionId;
    // The fallback is the member's own initial value, so the default title is written only in the
    // struct. The library source below works the same way.
    review.title = reviewText(*object, QStringLiteral("title")).value_or(review.title);
    review.segments = reviewInteger(*object, QStringLiteral("segments")).value_or(0);
    review.attributed = reviewFlag(*object, QStringLiteral("attributed"), false);
    // These figures stay optional so that a missing one is not taken for a measured 0;
    // speakingCoverage() gives no answer when either of its two is missing.
    review.assertedSegments = reviewInteger(*object, QStringLiteral("assertedSegments"));
    review.attributedSpeakingMs = reviewInteger(*object, QStringLiteral("attributedSpeakingMs"));
    review.unattributedSpeakingMs = reviewInteger(*object, QStringLiteral("unattributedSpeakingMs"));
    review.notCapturedMs = reviewInteger(*object, QStringLiteral("notCapturedMs"));
    review.speakingTimeSource = reviewText(*object, QStringLiteral("speakingTimeSource"));
    review.durationMs = reviewInteger(*object, QStringLiteral("durationMs")).value_or(0);
    review.voices = lenient_fields::decodeEach<ReviewVoice>(object->value(QStringLiteral("voices")));
    // Positions count every element as received, so a dropped run leaves a gap in the indexes.
    if (const JSONArray* spans = object->value(QStringLiteral("timeline")).arrayValue()) {
        review.timeline.reserve(spans->size());
        // If the second of three elements does not decode, the list holds two runs with indexes 0
        // and 2. A run's index therefore identifies it but must not be used as a subscript into
        // the list.
        for (qsizetype position = 0; position < spans->size(); ++position)
            if (std::optional<SpeakerTimelineSpan> span = SpeakerTimelineSpan::decode(spans->at(position), position))
                review.timeline.append(std::move(*span));
    }
    review.recordId = reviewText(*object, QStringLiteral("recordId")).value_or(QString());
    // Only an explicit false marks the meeting as read-only.
    review.isMutable = reviewFlag(*object, QStringLiteral("mutable"), true);
    review.librarySource = reviewText(*object, QStringLiteral("source")).value_or(review.librarySource);
    review.blendedRecordId = reviewText(*object, QStringLiteral("blendedRecordId"));
    return review;
}

// The pointer leads into the voices list and holds only until that list changes. Of several voices
// with matching labels the first wins, so assertsName() and displayName() judge the same voice.
const ReviewVoice* SpeakerReview::firstVoiceLabelled(const QString& label) const {
    for (const ReviewVoice& voice : voices)
        if (sameLabel(voice.label, label)) return &voice;
    return nullptr;
}

bool SpeakerReview::assertsName(const QString& label) const {
    const ReviewVoice* voice = firstVoiceLabelled(label);
    return voice && voice->nameAsserted;
}

QString SpeakerReview::displayName(const QString& label) const {
    const ReviewVoice* voice = firstVoiceLabelled(label);
    // An unknown label comes back unchanged although assertsName() is false for it. Only a voice
    // in the list whose name is not asserted gets the placeholder.
    return voice ? voice->displayName() : label;
}

qsizetype SpeakerReview::unnamedVoiceCount() const {
    // Counts the voices with no attribution. A candidate whose name is merely not asserted is left
    // out.
    return std::count_if(voices.cbegin(), voices.cend(), [](const ReviewVoice& voice) { return voice.isNameAssignment(); });
}

QList<ReviewVoice> SpeakerReview::voicesForReview() const {
    // Positions are sorted instead of the voices, which gives the comparison the server's order to
    // fall back on and leaves the list itself untouched.
    QList<qsizetype> order(voices.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](qsizetype left, qsizetype right) {
        const ReviewVoice& a = voices.at(left);
        const ReviewVoice& b = voices.at(right);
        if (a.reviewQueueRank() != b.reviewQueueRank()) return a.reviewQueueRank() < b.reviewQueueRank();
        if (a.segments != b.segments) return a.segments > b.segments;
        // std::sort may reorder equal elements, so the position settles ties. Ranks 2, 1, 2, 1
        // with 40, 5, 40 and 9 segments give the positions 3, 1, 0, 2.
        return left < right;
    });
    QList<ReviewVoice> sorted;
    sorted.reserve(order.size());
    for (qsizetype position : order) sorted.append(voices.at(position));
    return sorted;
}

std::optional<double> SpeakerReview::speakingCoverage() const {
    // Both parts are needed, since one alone says nothing about the whole.
    if (!attributedSpeakingMs || !unattributedSpeakingMs) return std::nullopt;
    const double attributedMs = static_cast<double>(*attributedSpeakingMs);
    // The time not captured is no part of the total. 90,000 ms attributed and 30,000 ms
    // unattributed give 0.75.
    const double total = attributedMs + static_cast<double>(*unattributedSpeakingMs);
    // Rules out division by zero when no speech was measured.
    if (!(total > 0)) return std::nullopt;
    return attributedMs / total;
}

std::optional<double> SpeakerReview::shareOfIdentified(const ReviewVoice& voice) const {
    if (!voice.nameAsserted || !voice.speakingMs) return std::nullopt;
    const std::optional<double> coverage = speakingCoverage();
    // A coverage of exactly the floor is enough: 60,000 ms attributed and 40,000 ms unattributed
    // give 0.6 and pass.
    if (!coverage || *coverage < shareCoverageFloor) return std::nullopt;
    double total = 0;
    // The total covers asserted voices only, not all attributed time, so their shares add up to 1.
    // With asserted voices of 30,000 and 10,000 ms and a candidate of 20,000 ms, the first gets
    // 0.75. The voice passed in has to belong to this review, or its own time is missing from the
    // total.
    for (const ReviewVoice& other : voices)
        if (other.nameAsserted && other.speakingMs) total += static_cast<double>(*other.speakingMs);
    // The asserted voices can all have a measured time of 0 even though the coverage passed.
    if (!(total > 0)) return std::nullopt;
    return static_cast<double>(*voice.speakingMs) / total;
}
