/*
 * Builds the people of the voice directory, and the appearances nested in them, from parsed JSON.
 * Decoding gives nullopt for a value that is no object or lacks its identifying text, the name for
 * a person and the session for an appearance; other missing or mistyped fields fall back to a
 * default or stay unset. A person's decoding hands the elements of its list to the appearance
 * decoder and keeps those that succeed, so one bad appearance costs neither the person nor its
 * neighbours.
 */
#include "models/voice_directory_person.h"

namespace {

// The fallback replaces a missing or non-text value; an empty text that was sent stays empty.
QString voiceString(const JSONObject& object, const char* key, const QString& fallback = {}) {
    return object.value(QLatin1String(key)).stringValue().value_or(fallback);
}

qint64 voiceInt(const JSONObject& object, const char* key) {
    return object.value(QLatin1String(key)).intValue().value_or(0);
}

bool voiceBool(const JSONObject& object, const char* key, bool fallback) {
    return object.value(QLatin1String(key)).boolValue().value_or(fallback);
}

// Every member is kept; one that is no number counts 0.
QMap<QString, qint64> voiceCounts(const JSONObject& object, const char* key) {
    // Stays empty when the key is missing or holds no object. {"a": 3, "b": "x"} gives a 3 and b
    // 0, so b still shows up as listed.
    QMap<QString, qint64> counts;
    if (const JSONObject* members = object.value(QLatin1String(key)).objectValue())
        for (auto member = members->cbegin(); member != members->cend(); ++member)
            counts.insert(member.key(), member.value().intValue().value_or(0));
    return counts;
}

std::optional<QString> nonEmptyIdentifier(const JSONObject& object, const char* key) {
    std::optional<QString> text = object.value(QLatin1String(key)).stringValue();
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

std::optional<VoiceDirectoryAppearance> VoiceDirectoryAppearance::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> sessionId = nonEmptyIdentifier(*object, "sessionId");
    if (!sessionId) return std::nullopt;
    VoiceDirectoryAppearance appearance;
    appearance.sessionId = *sessionId;
    // The member's own initial value is the fallback, so that default is set in the type alone and
    // has to be read before the assignment replaces it.
    appearance.title = voiceString(*object, "title", appearance.title);
    appearance.date = voiceString(*object, "date");
    appearance.source = voiceString(*object, "source");
    // Mutable unless the data says otherwise, while the two flags at the end have to be sent as
    // true to be set.
    appearance.isMutable = voiceBool(*object, "mutable", true);
    appearance.segments = voiceInt(*object, "segments");
    appearance.speakingMs = voiceInt(*object, "speakingMs");
    appearance.speakingTimeSource = voiceString(*object, "speakingTimeSource", appearance.speakingTimeSource);
    // Taken over without a fallback, so a missing match stays distinct from a match of 0.
    appearance.observedMatch = object->value(QStringLiteral("observedMatch")).doubleValue();
    appearance.reliability = voiceString(*object, "reliability", appearance.reliability);
    appearance.confirmedByHuman = voiceBool(*object, "confirmedByHuman", false);
    appearance.needsReview = voiceBool(*object, "needsReview", false);
    return appearance;
}

std::optional<VoiceDirectoryPerson> VoiceDirectoryPerson::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> name = nonEmptyIdentifier(*object, "name");
    if (!name) return std::nullopt;
    VoiceDirectoryPerson person;
    person.name = *name;
    person.isOwner = voiceBool(*object, "isOwner", false);
    person.embeddings = voiceInt(*object, "embeddings");
    person.sources = voiceCounts(*object, "sources");
    person.sourcesAligned = voiceBool(*object, "sourcesAligned", true);
    person.assertedSegments = voiceInt(*object, "assertedSegments");
    person.candidateSegments = voiceInt(*object, "candidateSegments");
    person.assertedSpeakingMs = voiceInt(*object, "assertedSpeakingMs");
    person.candidateSpeakingMs = voiceInt(*object, "candidateSpeakingMs");
    person.meetingCount = voiceInt(*object, "meetingCount");
    person.reviewMeetingCount = voiceInt(*object, "reviewMeetingCount");
    person.observedMatch = object->value(QStringLiteral("observedMatch")).doubleValue();
    person.observedMatchSegments = voiceInt(*object, "observedMatchSegments");
    person.reliabilityCounts = voiceCounts(*object, "reliabilityCounts");
    // Both dates stay optional texts and are not parsed here, so a malformed one passes through
    // unchanged.
    person.firstSeen = object->value(QStringLiteral("firstSeen")).stringValue();
    person.lastSeen = object->value(QStringLiteral("lastSeen")).stringValue();
    if (const JSONArray* items = object->value(QStringLiteral("appearances")).arrayValue())
        for (const JSONValue& item : *items)
            if (auto appearance = VoiceDirectoryAppearance::decode(item)) person.appearances.append(*appearance);
    return person;
}
