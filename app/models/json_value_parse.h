#pragma once
// JSON text read straight into the typed tree, without an intermediate QJsonDocument.

#include <QByteArrayView>
#include <QJsonParseError>
#include <optional>

#include "models/json_value.h"

// Accepts the texts QJsonDocument::fromJson accepts (an object or array at the top, nesting to
// 1,024 levels, strict UTF-8, its lenient numbers and escapes) and gives the tree that
// JSONValue::fromJson builds from its document. On failure, error (when given) receives
// QJsonDocument's reason. One exception: a raw NUL inside a string, which JSON forbids, is always
// refused as UnterminatedString at the NUL, where QJsonDocument accepts it in some places.
std::optional<JSONValue> parseJSONText(QByteArrayView text, QJsonParseError* error = nullptr);
