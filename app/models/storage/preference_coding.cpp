// Normalizes, tags and untags preference values.
#include "models/storage/preference_coding.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <limits>

namespace {

// These tags are part of the encoded form: encode writes them and decode compares against them, so
// renaming one makes values encoded earlier undecodable.
const QString boolTag = QStringLiteral("bool");
// JSON has a single number type, so separate integer and real tags are what tell 2 from 2.0 after
// a round trip.
const QString integerTag = QStringLiteral("integer");
const QString realTag = QStringLiteral("real");
const QString stringTag = QStringLiteral("string");
const QString dataTag = QStringLiteral("data");
const QString dateTag = QStringLiteral("date");
const QString arrayTag = QStringLiteral("array");
const QString dictionaryTag = QStringLiteral("dictionary");

// Normalizes the elements in order, recursing through normalized for nested lists and maps. One
// unusable element refuses the whole list, so a caller never gets a list with elements silently
// missing.
std::optional<QVariantList> normalizedList(const QVariantList& elements) {
    QVariantList result;
    result.reserve(elements.size());
    for (const QVariant& element : elements) {
        std::optional<QVariant> value = preference_coding::normalized(element);
        if (!value) return std::nullopt;
        result.append(std::move(*value));
    }
    return result;
}

// The same all-or-nothing rule for maps; keys pass through unchanged.
std::optional<QVariantMap> normalizedMap(const QVariantMap& members) {
    QVariantMap result;
    for (auto it = members.begin(); it != members.end(); ++it) {
        std::optional<QVariant> value = preference_coding::normalized(it.value());
        if (!value) return std::nullopt;
        result.insert(it.key(), std::move(*value));
    }
    return result;
}

}  // namespace

namespace preference_coding {

// Reduces a value to one of the eight types encode accepts: bool, qint64, double, string, bytes,
// date, list or map. Anything else, an invalid QVariant included, gives nothing.
std::optional<QVariant> normalized(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value;
    // The narrower integers all become qint64, so the same number has one type whichever width the
    // caller used.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QVariant(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        bool fits = false;
        const qulonglong number = value.toULongLong(&fits);
        // An unsigned value above 9223372036854775807 does not fit qint64 and would turn negative
        // in the cast, so it is refused.
        if (!fits || number > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return QVariant(static_cast<qint64>(number));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // JSON has no number for NaN or infinity, so they could not survive encoding.
        if (!std::isfinite(number)) return std::nullopt;
        return QVariant(number);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QDateTime:
        // An invalid date has no text that decode could read back.
        if (!value.toDateTime().isValid()) return std::nullopt;
        return value;
    // A string list becomes a general list, so encode and decode need only one array form. The
    // result's type is QVariantList, no longer QStringList.
    case QMetaType::QStringList: {
        QVariantList strings;
        for (const QString& text : value.toStringList()) strings.append(text);
        return QVariant(strings);
    }
    case QMetaType::QVariantList:
        if (std::optional<QVariantList> list = normalizedList(value.toList())) return QVariant(*list);
        return std::nullopt;
    case QMetaType::QVariantMap:
        if (std::optional<QVariantMap> map = normalizedMap(value.toMap())) return QVariant(*map);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Wraps a normalized value in an object whose single key names its type. The list [true, "a"]
// becomes {"array": [{"bool": true}, {"string": "a"}]}: the elements carry their own tags, through
// recursion.
QJsonValue encode(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJsonObject{{boolTag, value.toBool()}};
    case QMetaType::LongLong:
        return QJsonObject{{integerTag, value.toLongLong()}};
    case QMetaType::Double:
        return QJsonObject{{realTag, value.toDouble()}};
    case QMetaType::QString:
        return QJsonObject{{stringTag, value.toString()}};
    case QMetaType::QByteArray:
        // Base64 text is plain ASCII, so the Latin-1 conversion loses nothing.
        return QJsonObject{{dataTag, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QDateTime:
        // Keeps the instant to the millisecond but not the original time zone: 12:00 at +02:00 is
        // written as 10:00 UTC.
        return QJsonObject{{dateTag, value.toDateTime().toUTC().toString(Qt::ISODateWithMs)}};
    case QMetaType::QVariantList: {
        QJsonArray elements;
        for (const QVariant& element : value.toList()) elements.append(encode(element));
        return QJsonObject{{arrayTag, elements}};
    }
    case QMetaType::QVariantMap: {
        QJsonObject members;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) members.insert(it.key(), encode(it.value()));
        return QJsonObject{{dictionaryTag, members}};
    }
    default:
        // The assertion acts only in builds with assertions enabled; elsewhere a null is returned,
        // which decode refuses.
        Q_ASSERT_X(false, "preference_coding::encode", "the value was not normalized");
        return QJsonValue();
    }
}

// Reverses encode and is strict: an unknown tag, content of the wrong JSON type or a bad nested
// value gives nothing, not a partial value.
std::optional<QVariant> decode(const QJsonValue& tagged) {
    const QJsonObject object = tagged.toObject();
    // toObject gives an empty object for anything that is not one, so this check refuses those
    // too, and it guarantees that begin() below points at a member.
    if (object.size() != 1) return std::nullopt;
    const QString tag = object.begin().key();
    const QJsonValue content = object.begin().value();

    if (tag == boolTag && content.isBool()) return QVariant(content.toBool());
    if (tag == integerTag) {
        // Qt reads a number written without a fraction that fits 64 bits as an exact integer.
        const QVariant integer = content.toVariant();
        // Refuses 2.5, numbers too large for 64 bits and content that is no number, instead of
        // rounding them.
        if (integer.typeId() != QMetaType::LongLong) return std::nullopt;
        return integer;
    }
    // A whole number is accepted here as well, so a real 2.0 written without its fraction still
    // comes back as a double.
    if (tag == realTag && content.isDouble()) return QVariant(content.toDouble());
    if (tag == stringTag && content.isString()) return QVariant(content.toString());
    if (tag == dataTag && content.isString()) {
        // The abort option makes a stray character fail the decoding; by default Qt would skip it
        // and return altered bytes.
        auto decoded = QByteArray::fromBase64Encoding(content.toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return std::nullopt;
        return QVariant(*decoded);
    }
    if (tag == dateTag && content.isString()) {
        const QDateTime date = QDateTime::fromString(content.toString(), Qt::ISODateWithMs);
        if (!date.isValid()) return std::nullopt;
        return QVariant(date);
    }
    if (tag == arrayTag && content.isArray()) {
        QVariantList elements;
        for (const QJsonValue& element : content.toArray()) {
            std::optional<QVariant> value = decode(element);
            // One bad element refuses the whole array, matching normalizedList; the dictionary
            // branch does the same.
            if (!value) return std::nullopt;
            elements.append(std::move(*value));
        }
        return QVariant(elements);
    }
    if (tag == dictionaryTag && content.isObject()) {
        QVariantMap members;
        const QJsonObject contentObject = content.toObject();
        for (auto it = contentObject.begin(); it != contentObject.end(); ++it) {
            std::optional<QVariant> value = decode(it.value());
            if (!value) return std::nullopt;
            members.insert(it.key(), std::move(*value));
        }
        return QVariant(members);
    }
    // Reached by an unknown tag and by a known tag whose content failed its type check above.
    return std::nullopt;
}

}  // namespace preference_coding
