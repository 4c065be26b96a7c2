// Reads the reply envelope strictly: there are no defaults, so a malformed reply is never mistaken
// for a successful one.
#include "models/helper_response.h"

#include <QJsonDocument>
#include <QJsonParseError>

// Decodes a reply through QJsonDocument and writes one back as JSON. The checks run from the whole
// text down to the members, and the first that fails supplies the reason, so a reply with several
// faults reports just one. The response is filled in only after all three members have the right
// type.
std::optional<HelperResponse> HelperResponse::decode(const QByteArray& text, QString* errorText) {
    // The caller may pass no place for the reason; on success that place is left untouched.
    auto fail = [errorText](const QString& reason) -> std::optional<HelperResponse> {
        if (errorText) *errorText = reason;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) return fail(parseError.errorString());
    if (!document.isObject()) return fail(QStringLiteral("the reply is not a JSON object"));
    const QJsonObject object = document.object();
    const QJsonValue ok = object.value(QLatin1String("ok"));
    const QJsonValue message = object.value(QLatin1String("message"));
    const QJsonValue details = object.value(QLatin1String("details"));
    // A missing key reads as undefined, which is not a boolean either, so this one test covers
    // absent, null and wrongly typed members.
    if (!ok.isBool()) return fail(QStringLiteral("\"ok\" is missing or not a boolean"));
    if (!message.isString()) return fail(QStringLiteral("\"message\" is missing or not a string"));
    if (!details.isObject()) return fail(QStringLiteral("\"details\" is missing or not an object"));

    HelperResponse response;
    response.ok = ok.toBool();
    response.message = message.toString();
    // The object check above is what allows this dereference: objectValue gives a null pointer for
    // other kinds.
    response.details = *JSONValue::fromJson(details).objectValue();
    return response;
}

QJsonObject HelperResponse::toJson() const {
    return QJsonObject{
        {QLatin1String("ok"), ok},
        {QLatin1String("message"), message},
        {QLatin1String("details"), JSONValue(details).toJson()},
    };
}
