/*
 * Turns a JSON value from the voice directory into a person with the meetings the voice was heard
 * in. The person's decoder checks the name first, fills the remaining fields through the small
 * readers above it, and passes each element of the appearances to the appearance decoder, which
 * checks its session in the same way. A missing identifier yields nothing for that object, while a
 * missing or mistyped value elsewhere falls back and never fails the whole. No state is kept
 * between calls.
 */
#include "models/voices/voice_directory_person.h"

namespace {

// The fallback replaces a missing or mistyped value only: an empty title that was sent stays empty
// and does not become the default one.
QString voiceString(const JSONObject& object, const QString& key, const QString& fallback = {}) {
    return object.value(key).stringValue().value_or(fallback);
}

// A missing number and a received 0 look the same afterwards; fields where that matters are read
// as optionals instead.
qint64 voiceInt(const JSONObject& object, const QString& key) {
    return object.value(key).intValue().value_or(0);
}

bool voiceBool(const JSONObject& object, const QString& key, bool fallback) {
    return object.value(key).boolValue().value_or(fallback);
}

// Every member is kept; one that is no number counts 0.
QMap<QString, qint64> voiceCounts(const JSONObject& object, const QString& key) {
    // The map is ordered by key, so readers see the names sorted and not in the order received. A
    // value that is no object leaves it empty.
    QMap<QString, qint64> counts;
    if (const JSONObject* members = object.value(key).objectValue())
        for (auto member = members->cbegin(); member != members->cend(); ++member)
            counts.insert(member.key(), member.value().intValue().value_or(0));
    return counts;
}

std::optional<QString> nonEmptyIdentifier(const JSONObject& object, const QString& key) {
    std::optional<QString> text = object.value(key).stringValue();
    // An empty identifier is treated as a missing one, because both structs build their id() from
    // it.
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

std::optional<VoiceDirectoryAppearance> VoiceDirectoryAppearance::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> sessionId = nonEmptyIdentifier(*object, QStringLiteral("sessionId"));
    if (!sessionId) return std::nullopt;
    VoiceDirectoryAppearance appearance;
    appearance.sessionId = *sessionId;
    // Passing the member's own initial value as the fallback keeps each default in the struct
    // alone.
    appearance.title = voiceString(*object, QStringLiteral("title"), appearance.title);
    appearance.date = voiceString(*object, QStringLiteral("date"));
    appearance.source = voiceString(*object, QStringLiteral("source"));
    appearance.isMutable = voiceBool(*object, QStringLiteral("mutable"), true);
    appearance.segments = voiceInt(*object, QStringLiteral("segments"));
    appearance.speakingMs = voiceInt(*object, QStringLiteral("speakingMs"));
    appearance.speakingTimeSource = voiceString(*object, QStringLiteral("speakingTimeSource"), appearance.speakingTimeSource);
    // Stays optional, so a meeting without a score differs from one that scored 0.
    appearance.observedMatch = object->value(QStringLiteral("observedMatch")).doubleValue();
    // The tier is kept as plain text, so an unknown one survives here, whereas ReviewVoice::decode
    // turns it into weak.
    appearance.reliability = voiceString(*object, QStringLiteral("reliability"), appearance.reliability);
    appearance.confirmedByHuman = voiceBool(*object, QStringLiteral("confirmedByHuman"), false);
    appearance.needsReview = voiceBool(*object, QStringLiteral("needsReview"), false);
    return appearance;
}

std::optional<VoiceDirectoryPerson> VoiceDirectoryPerson::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> name = nonEmptyIdentifier(*object, QStringLiteral("name"));
    if (!name) return std::nullopt;
    VoiceDirectoryPerson person;
    person.name = *name;
    person.isOwner = voiceBool(*object, QStringLiteral("isOwner"), false);
    person.embeddings = voiceInt(*object, QStringLiteral("embeddings"));
    person.sources = voiceCounts(*object, QStringLiteral("sources"));
    // Taken from the server and not recomputed from the counts above. A missing flag reads as
    // aligned, so it does not raise needsAttention() by itself.
    person.sourcesAligned = voiceBool(*object, QStringLiteral("sourcesAligned"), true);
    person.assertedSegments = voiceInt(*object, QStringLiteral("assertedSegments"));
    person.candidateSegments = voiceInt(*object, QStringLiteral("candidateSegments"));
    person.assertedSpeakingMs = voiceInt(*object, QStringLiteral("assertedSpeakingMs"));
    person.candidateSpeakingMs = voiceInt(*object, QStringLiteral("candidateSpeakingMs"));
    // The server's own count, which can differ from the size of the appearances list, for example
    // when an element there does not decode.
    person.meetingCount = voiceInt(*object, QStringLiteral("meetingCount"));
    person.reviewMeetingCount = voiceInt(*object, QStringLiteral("reviewMeetingCount"));
    person.observedMatch = object->value(QStringLiteral("observedMatch")).doubleValue();
    person.observedMatchSegments = voiceInt(*object, QStringLiteral("observedMatchSegments"));
    person.reliabilityCounts = voiceCounts(*object, QStringLiteral("reliabilityCounts"));
    person.firstSeen = object->value(QStringLiteral("firstSeen")).stringValue();
    person.lastSeen = object->value(QStringLiteral("lastSeen")).stringValue();
    // Appearances that decode keep the server's order, and repeated sessions are not merged.
    if (const JSONArray* items = object->value(QStringLiteral("appearances")).arrayValue())
        for (const JSONValue& item : *items)
            if (auto appearance = VoiceDirectoryAppearance::decode(item)) person.appearances.append(*appearance);
    return person;
}
