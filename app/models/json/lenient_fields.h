#pragma once
// The one lenient reading of reply fields the meeting library's models share: a field takes a
// value only of its own JSON kind (integers also from a text that is a whole decimal number), and
// every missing or mistyped key takes the caller's default instead of failing the object.

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/json/json_value.h"

namespace lenient_fields {

// An optional "+" or "-" and then decimal digits only, within the signed 64-bit range.
std::optional<qint64> decimalInteger(QStringView text);

// The JSON string at key, else the fallback.
QString text(const JSONObject& object, const QString& key, const QString& fallback = QString());
// The JSON string at key (an empty one stays present), else nothing.
std::optional<QString> optionalText(const JSONObject& object, const QString& key);
// A JSON number truncated toward zero within 64 bits, else a whole decimal text, else nothing.
std::optional<qint64> optionalInteger(const JSONObject& object, const QString& key);
qint64 integer(const JSONObject& object, const QString& key, qint64 fallback = 0);
// A JSON number truncated toward zero within 64 bits, and nothing else: a text of digits counts as
// missing, for the replies that promise numbers.
std::optional<qint64> optionalNumber(const JSONObject& object, const QString& key);
qint64 number(const JSONObject& object, const QString& key, qint64 fallback = 0);
// The object at key, else an empty one, so that every field read from it takes its default.
JSONObject member(const JSONObject& object, const QString& key);
// The JSON boolean at key, else the fallback.
bool boolean(const JSONObject& object, const QString& key, bool fallback);
// The JSON strings of the array at key in order, other elements skipped; empty for a non-array.
QStringList textList(const JSONObject& object, const QString& key);

// The elements that Item::decode accepts, in order.
template <typename Item>
QList<Item> decodeEach(const JSONArray& elements) {
    QList<Item> items;
    // Rows are large: growing the list as they come would move every row several times over.
    items.reserve(elements.size());
    for (const JSONValue& element : elements)
        if (std::optional<Item> item = Item::decode(element)) items.append(std::move(*item));
    return items;
}
// The same of a JSON value; anything but an array gives none.
template <typename Item>
QList<Item> decodeEach(const JSONValue& value) {
    const JSONArray* elements = value.arrayValue();
    return elements ? decodeEach<Item>(*elements) : QList<Item>();
}

// Each white-space-separated word with its first letter upper case and the rest lower case in
// the locale ("client work" reads "Client Work"); the white space itself is kept as it is.
QString capitalizedWords(const QString& text, const QLocale& locale);

}  // namespace lenient_fields
