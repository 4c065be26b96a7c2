// Reads the reply envelope strictly: there are no defaults, so a malformed reply is never mistaken
// for a successful one.
#include "models/json/helper_response.h"

#include <QJsonParseError>

#include "models/json/json_value_parse.h"

// Decodes a reply by parsing its text straight into the typed tree and taking the three members
// from there, and writes one back as JSON. Syntax errors carry the parser's own reason, while a
// wrong shape gets a sentence naming the member at fault. Members are checked in a fixed order,
// and nothing is returned unless all pass.
std::optional<HelperResponse> HelperResponse::decode(const QByteArray& text, QString* errorText) {
    auto fail = [errorText](const QString& reason) -> std::optional<HelperResponse> {
        if (errorText) *errorText = reason;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const std::optional<JSONValue> document = parseJSONText(text, &parseError);
    if (!document) return fail(parseError.errorString());
    // Borrowed from the parsed document, which must outlive every use of this pointer.
    const JSONObject* object = document->objectValue();
    if (!object) return fail(QStringLiteral("the reply is not a JSON object"));
    // For an absent key the map returns a default JSONValue, which is null, so the type checks
    // below refuse absent and null members alike.
    const JSONValue ok = object->value(QStringLiteral("ok"));
    const JSONValue message = object->value(QStringLiteral("message"));
    const JSONValue details = object->value(QStringLiteral("details"));
    // Tests whether a boolean is there, not what it says: a reply with "ok" false decodes
    // normally.
    if (!ok.boolValue()) return fail(QStringLiteral("\"ok\" is missing or not a boolean"));
    if (!message.stringValue()) return fail(QStringLiteral("\"message\" is missing or not a string"));
    if (!details.objectValue()) return fail(QStringLiteral("\"details\" is missing or not an object"));

    HelperResponse response;
    response.ok = *ok.boolValue();
    response.message = *message.stringValue();
    response.details = *details.objectValue();
    return response;
}

QJsonObject HelperResponse::toJson() const {
    return QJsonObject{
        {QLatin1String("ok"), ok},
        {QLatin1String("message"), message},
        {QLatin1String("details"), JSONValue(details).toJson()},
    };
}
