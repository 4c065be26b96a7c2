#pragma once
// The envelope of every helper reply: whether it worked, the sentence for the user and the details.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "models/json/json_value.h"

struct HelperResponse {
    bool ok = false;
    QString message;
    JSONObject details;

    // One JSON object with a boolean "ok", a string "message" and an object "details"; white space
    // may surround it. Anything else (a missing or null member, a second line) gives nothing, and
    // errorText, when given, receives the reader's reason.
    static std::optional<HelperResponse> decode(const QByteArray& text, QString* errorText = nullptr);

    // Exactly the keys "ok", "message" and "details".
    QJsonObject toJson() const;
};
