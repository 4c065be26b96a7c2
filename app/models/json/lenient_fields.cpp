// Lenient field reading for the library's reply models.
#include "models/json/lenient_fields.h"

namespace lenient_fields {

// Reads single fields out of a JSON object by key, and turns a missing or mistyped one into
// nothing or the caller's fallback, so one bad field never fails the whole object. The plain
// readers are thin layers over the optional ones or over the value's own typed accessors, and
// integers given as text go through a strict digit check first. The functions hold no state and
// can be called in any order.
std::optional<qint64> decimalInteger(QStringView text) {
    qsizetype start = 0;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) start = 1;
    if (start == text.size()) return std::nullopt;
    // The digits are checked here because toLongLong skips white space around a number: " 42"
    // would convert, but is refused.
    for (qsizetype index = start; index < text.size(); ++index)
        if (text[index] < u'0' || text[index] > u'9') return std::nullopt;
    bool parsed = false;
    const qint64 value = text.toLongLong(&parsed);
    // A text of digits can still be too large: "9223372036854775808" passes the loop and fails
    // here.
    if (!parsed) return std::nullopt;
    return value;
}

QString text(const JSONObject& object, const QString& key, const QString& fallback) {
    // The fallback stands in for a missing or non-string value, not for an empty string, which is
    // returned as it is.
    return object.value(key).stringValue().value_or(fallback);
}

std::optional<QString> optionalText(const JSONObject& object, const QString& key) {
    return object.value(key).stringValue();
}

std::optional<qint64> optionalInteger(const JSONObject& object, const QString& key) {
    const JSONValue value = object.value(key);
    if (const std::optional<qint64> number = value.intValue()) return number;
    // Reached when the value gave no integer: "7" reads as 7, while "7.5" gives nothing because of
    // the point.
    if (const std::optional<QString> digits = value.stringValue()) return decimalInteger(*digits);
    return std::nullopt;
}

qint64 integer(const JSONObject& object, const QString& key, qint64 fallback) {
    return optionalInteger(object, key).value_or(fallback);
}

std::optional<qint64> optionalNumber(const JSONObject& object, const QString& key) {
    return object.value(key).intValue();
}

qint64 number(const JSONObject& object, const QString& key, qint64 fallback) {
    return optionalNumber(object, key).value_or(fallback);
}

JSONObject member(const JSONObject& object, const QString& key) {
    const JSONValue value = object.value(key);
    const JSONObject* members = value.objectValue();
    return members ? *members : JSONObject();
}

bool boolean(const JSONObject& object, const QString& key, bool fallback) {
    return object.value(key).boolValue().value_or(fallback);
}

QStringList textList(const JSONObject& object, const QString& key) {
    QStringList texts;
    const JSONValue value = object.value(key);
    const JSONArray* elements = value.arrayValue();
    if (!elements) return texts;
    for (const JSONValue& element : *elements)
        if (std::optional<QString> entry = element.stringValue()) texts.append(*entry);
    return texts;
}

QString capitalizedWords(const QString& text, const QLocale& locale) {
    QString result;
    result.reserve(text.size());
    qsizetype index = 0;
    while (index < text.size()) {
        if (text.at(index).isSpace()) {
            result.append(text.at(index++));
            continue;
        }
        qsizetype end = index;
        while (end < text.size() && !text.at(end).isSpace()) ++end;
        // The first letter is a whole code point, so a surrogate pair is upper-cased as one.
        const qsizetype firstLength = text.at(index).isHighSurrogate() && index + 1 < end ? 2 : 1;
        result.append(locale.toUpper(text.mid(index, firstLength)));
        // The rest starts after the whole first code point and may be empty: "hELLO" gives "H" and
        // "ello", "a" gives "A" and nothing.
        result.append(locale.toLower(text.mid(index + firstLength, end - index - firstLength)));
        index = end;
    }
    return result;
}

}  // namespace lenient_fields
