#pragma once
// One voice profile the server knows, as the speaker corrections compare new names with it.

#include <QString>
#include <optional>

#include "models/json/json_value.h"

struct VoiceProfileOption {
    QString name;
    // The number of training samples of the profile.
    qint64 embeddings = 0;

    // Nothing unless the value is an object with a string "name".
    static std::optional<VoiceProfileOption> decode(const JSONValue& value);
    friend bool operator==(const VoiceProfileOption&, const VoiceProfileOption&) = default;
};
