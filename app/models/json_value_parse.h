#pragma once
// JSON text read straight into the typed tree, without an intermediate QJsonDocument.

#include <QByteArrayView>
#include <QJsonParseError>
#include <optional>

#include "models/json_value.h"

// Accepts exactly the texts QJsonDocument::fromJson accepts (an object or array at the top,
// nesting to 1,024 levels, strict UTF-8, its lenient numbers and escapes) and gives the tree that
// JSONValue::fromJson builds from its document. On failure, error (when given) receives
// QJsonDocument's reason.
std::optional<JSONValue> parseJSONText(QByteArrayView text, QJsonParseError* error = nullptr);
