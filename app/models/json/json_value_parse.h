#pragma once
// JSON text read straight into the typed tree, without an intermediate QJsonDocument.

#include <QByteArrayView>
#include <QJsonParseError>
#include <QtGlobal>
#include <optional>

#include "models/json/json_value.h"

// Accepts the texts QJsonDocument::fromJson accepts (an object or array at the top, nesting to
// 1,024 levels, strict UTF-8, its lenient numbers and escapes) and gives the tree that
// JSONValue::fromJson builds from its document. On failure, error (when given) receives the reason
// QJsonDocument gives up to Qt 6.10 (parseReasonsAreQtsOwn). Qt 6.11's reader names some of the
// same faults otherwise (where a value cannot start, "illegal number" or "garbage at the end" for
// "illegal value"; an object cut off inside, "unterminated object" for "unterminated string"); it
// still refuses exactly what it refused, and the reader keeps its names, which tell the fault as
// well, so a reply is read or refused alike on every Qt. Two exceptions, where the reader follows JSON and QJsonDocument does not:
// a raw NUL inside a string, which JSON forbids, is always refused as UnterminatedString at the
// NUL, where QJsonDocument accepts it in some places; and a byte order mark written raw at the
// start of a string is kept as the character U+FEFF, where QJsonDocument drops it (and then keeps
// such a key out of order among the others).
std::optional<JSONValue> parseJSONText(QByteArrayView text, QJsonParseError* error = nullptr);

// Whether the reasons parseJSONText gives are those of the QJsonDocument of the Qt built against.
constexpr bool parseReasonsAreQtsOwn = QT_VERSION < QT_VERSION_CHECK(6, 11, 0);
