#pragma once
// JSON text read straight into the typed tree, without an intermediate QJsonDocument.

#include <QByteArrayView>
#include <QJsonParseError>
#include <optional>

#include "models/json_value.h"

// Accepts the texts QJsonDocument::fromJson accepts (an object or array at the top, nesting to
// 1,024 levels, strict UTF-8, its lenient numbers and escapes) and gives the tree that
// JSONValue::fromJson builds from its document. On failure, error (when given) receives
// QJsonDocument's reason. Two exceptions, where the reader follows JSON and QJsonDocument does not:
// a raw NUL inside a string, which JSON forbids, is always refused as UnterminatedString at the
// NUL, where QJsonDocument accepts it in some places; and a byte order mark written raw at the
// start of a string is kept as the character U+FEFF, where QJsonDocument drops it (and then keeps
// such a key out of order among the others).
std::optional<JSONValue> parseJSONText(QByteArrayView text, QJsonParseError* error = nullptr);
