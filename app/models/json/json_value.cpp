// Conversions between Qt's JSON values and the typed tree, and the accessors' exact rules.
#include "models/json/json_value.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <map>

#include "models/json/overloaded.h"

namespace {

// 2^63 as a double: the first value past the signed 64-bit range.
constexpr double twoToThe63 = 9223372036854775808.0;
// Integral numbers below this magnitude are handed to JSON writers as integers.
constexpr double largestWrittenAsInteger = 1e15;

}  // namespace

JSONValue::JSONValue(JSONObject members) : storage_(std::make_shared<const JSONObject>(std::move(members))) {}

JSONValue::JSONValue(JSONArray elements) : storage_(std::make_shared<const JSONArray>(std::move(elements))) {}

namespace {

// Members are read in place (QJsonValueConstRef) rather than copied out as QJsonValues first: a
// reply of a thousand session rows holds tens of thousands of members.
template <typename Value>
JSONValue convertJson(const Value& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return JSONValue(value.toBool());
    case QJsonValue::Double:
        return JSONValue(value.toDouble());
    case QJsonValue::String:
        return JSONValue(value.toString());
    case QJsonValue::Object: {
        // Built as a plain std::map and handed over whole: QMap's own insert checks for sharing and
        // copies both key and value on every member, where this moves them.
        std::map<QString, JSONValue> members;
        const QJsonObject object = value.toObject();
        // The object's keys come in order, so each goes in at the end without a search; a repeated
        // key keeps its last value.
        for (auto it = object.begin(); it != object.end(); ++it)
            members.insert_or_assign(members.cend(), it.key(), convertJson(it.value()));
        return JSONValue(JSONObject(std::move(members)));
    }
    case QJsonValue::Array: {
        JSONArray elements;
        const QJsonArray array = value.toArray();
        elements.reserve(array.size());
        for (auto it = array.begin(); it != array.end(); ++it) elements.append(convertJson(*it));
        return JSONValue(std::move(elements));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return JSONValue();
}

}  // namespace

JSONValue JSONValue::fromJson(const QJsonValue& value) {
    return convertJson(value);
}

QJsonValue JSONValue::toJson() const {
    return std::visit(Overloaded{
                          [](const QString& text) { return QJsonValue(text); },
                          [](bool flag) { return QJsonValue(flag); },
                          [](double number) { return QJsonValue(number); },
                          [](const std::shared_ptr<const JSONObject>& members) {
                              QJsonObject object;
                              for (auto it = members->begin(); it != members->end(); ++it)
                                  object.insert(it.key(), it.value().toJson());
                              return QJsonValue(object);
                          },
                          [](const std::shared_ptr<const JSONArray>& elements) {
                              QJsonArray array;
                              for (const JSONValue& element : *elements) array.append(element.toJson());
                              return QJsonValue(array);
                          },
                          [](std::nullptr_t) { return QJsonValue(QJsonValue::Null); },
                      },
                      storage_);
}

JSONValue::Kind JSONValue::kind() const {
    return static_cast<Kind>(storage_.index());
}

std::optional<QString> JSONValue::stringValue() const {
    if (const auto* text = std::get_if<QString>(&storage_)) return *text;
    return std::nullopt;
}

std::optional<bool> JSONValue::boolValue() const {
    if (const auto* flag = std::get_if<bool>(&storage_)) return *flag;
    return std::nullopt;
}

std::optional<qint64> JSONValue::intValue() const {
    const auto* number = std::get_if<double>(&storage_);
    if (!number) return std::nullopt;
    const double truncated = std::trunc(*number);
    // Written so that NaN fails too: no conversion ever sees a value outside the range.
    if (!(truncated >= -twoToThe63 && truncated < twoToThe63)) return std::nullopt;
    return static_cast<qint64>(truncated);
}

std::optional<double> JSONValue::doubleValue() const {
    if (const auto* number = std::get_if<double>(&storage_)) return *number;
    return std::nullopt;
}

const JSONObject* JSONValue::objectValue() const {
    if (const auto* members = std::get_if<std::shared_ptr<const JSONObject>>(&storage_)) return members->get();
    return nullptr;
}

const JSONArray* JSONValue::arrayValue() const {
    if (const auto* elements = std::get_if<std::shared_ptr<const JSONArray>>(&storage_)) return elements->get();
    return nullptr;
}

QVariant JSONValue::foundationValue() const {
    return std::visit(Overloaded{
                          [](const QString& text) { return QVariant(text); },
                          [](bool flag) { return QVariant(flag); },
                          [](double number) {
                              const bool integral = std::isfinite(number) && number == std::round(number);
                              if (integral && std::fabs(number) < largestWrittenAsInteger)
                                  return QVariant(static_cast<qint64>(number));
                              return QVariant(number);
                          },
                          [](const std::shared_ptr<const JSONObject>& members) {
                              QVariantMap map;
                              for (auto it = members->begin(); it != members->end(); ++it)
                                  map.insert(it.key(), it.value().foundationValue());
                              return QVariant(map);
                          },
                          [](const std::shared_ptr<const JSONArray>& elements) {
                              QVariantList list;
                              list.reserve(elements->size());
                              for (const JSONValue& element : *elements) list.append(element.foundationValue());
                              return QVariant(list);
                          },
                          [](std::nullptr_t) { return QVariant::fromValue(nullptr); },
                      },
                      storage_);
}
