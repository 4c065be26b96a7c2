#pragma once
// The helper's JSON kept as a typed tree: reply models read it through accessors that never coerce
// one JSON type into another, so a string of digits never passes for a number.

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <variant>

class JSONValue;
using JSONObject = QMap<QString, JSONValue>;
using JSONArray = QList<JSONValue>;

class JSONValue {
public:
    enum class Kind { string, boolean, number, object, array, null };

    JSONValue() : storage_(nullptr) {}
    JSONValue(std::nullptr_t) : storage_(nullptr) {}
    JSONValue(QString text) : storage_(std::move(text)) {}
    JSONValue(const char* text) : storage_(QString::fromUtf8(text)) {}
    explicit JSONValue(bool flag) : storage_(flag) {}
    explicit JSONValue(double number) : storage_(number) {}
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool>)
    explicit JSONValue(Integer number) : storage_(static_cast<double>(number)) {}
    JSONValue(JSONObject members);
    JSONValue(JSONArray elements);

    // Every JSON value has exactly one case; an undefined QJsonValue (a missing member) reads as null.
    static JSONValue fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    Kind kind() const;

    std::optional<QString> stringValue() const;
    std::optional<bool> boolValue() const;
    // The number truncated toward zero when it fits a signed 64-bit integer; nothing otherwise.
    std::optional<qint64> intValue() const;
    std::optional<double> doubleValue() const;
    // Borrowed views of the container: valid while this value lives; nullptr for other cases.
    const JSONObject* objectValue() const;
    const JSONArray* arrayValue() const;

    // The untyped form for building JSON text of our own: integral numbers below 10^15 in magnitude
    // become qint64 so that they are written without a fraction; null becomes a nullptr QVariant.
    QVariant foundationValue() const;

private:
    // Containers are shared and never changed after construction, so copies stay independent.
    std::variant<QString, bool, double, std::shared_ptr<const JSONObject>, std::shared_ptr<const JSONArray>,
                 std::nullptr_t>
        storage_;
};
