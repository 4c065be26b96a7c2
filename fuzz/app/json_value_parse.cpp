// The reply models' JSON reader against the reader it stands in for. JSON forbids a raw control
// character inside a string, and the reader refuses a raw NUL there (as UnterminatedString at the
// NUL), while QJsonDocument accepts or refuses it depending on where the string stands. So: where
// the reader refuses a text for such a NUL, QJsonDocument may accept it or give another reason;
// every other text is accepted alike, read to the same tree, or refused for the same reason.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "fuzz_target.h"
#include "models/json_value_parse.h"

namespace {

bool refusedForARawNul(const QJsonParseError& error, std::string_view bytes) {
    return error.error == QJsonParseError::UnterminatedString && error.offset >= 0 &&
           std::size_t(error.offset) < bytes.size() && bytes[std::size_t(error.offset)] == '\0';
}

} // namespace

KIV_FUZZ_TARGET(json_value_parse) {
    const QByteArray text = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QJsonParseError ownError;
    const std::optional<JSONValue> value = parseJSONText(text, &ownError);
    if (!value && refusedForARawNul(ownError, bytes)) return;
    QJsonParseError qtError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &qtError);
    const bool qtAccepts = qtError.error == QJsonParseError::NoError;
    KIV_FUZZ_PROMISE(value.has_value() == qtAccepts);
    if (!value) {
        KIV_FUZZ_PROMISE(ownError.error == qtError.error);
        return;
    }
    const QJsonValue expected = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    KIV_FUZZ_PROMISE(value->toJson() == JSONValue::fromJson(expected).toJson());
}
