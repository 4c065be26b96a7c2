/*
 * Decodes one voice profile from JSON: the name must be a string but may be empty, and a missing
 * sample count becomes 0.
 */
#include "models/voices/voice_profile_option.h"

std::optional<VoiceProfileOption> VoiceProfileOption::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> name = object->value(QStringLiteral("name")).stringValue();
    if (!name) return std::nullopt;
    return VoiceProfileOption{*name, object->value(QStringLiteral("embeddings")).intValue().value_or(0)};
}
