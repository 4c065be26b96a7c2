// The reply models' JSON reader against the reader it stands in for: it accepts exactly the texts
// QJsonDocument accepts, builds the same tree, and refuses with the same reason.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "fuzz_target.h"
#include "models/json_value_parse.h"

KIV_FUZZ_TARGET(json_value_parse) {
    const QByteArray text = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QJsonParseError ownError;
    const std::optional<JSONValue> value = parseJSONText(text, &ownError);
    QJsonParseError qtError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &qtError);
    const bool qtAccepts = qtError.error == QJsonParseError::NoError;
    KIV_FUZZ_PROMISE(value.has_value() == qtAccepts);
    if (!value) {
        KIV_FUZZ_PROMISE(ownError.error == qtError.error);
        return;
    }
    if (!qtAccepts) return;
    const QJsonValue expected = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    KIV_FUZZ_PROMISE(value->toJson() == JSONValue::fromJson(expected).toJson());
}
