// Loading, typed reads and atomic writes of the preferences file.
#include "models/storage/preferences_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>
#include <limits>

#include "models/storage/bounded_file.h"
#include "models/storage/preference_coding.h"

namespace {

// Keeps typed settings in one in-memory map and mirrors that map to a JSON file. The constructor
// fills the map from the file once; after that the typed reads work on the map alone and convert
// by the stored value's type. The typed setters all pass through one private step that normalizes
// the value, puts it in the map and rewrites the whole file, while a removal drops the key and
// rewrites the file the same way. Because only normalized or decoded values enter the map, the
// reads need to handle just the few types the coding produces. Loading and saving leave their
// failure text in a shared error string.
constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The integer a string begins with, after blanks and an optional sign, clamped to 64 bits;
// 0 when it begins with no digit. "12abc" and "12.9" give 12.
qint64 leadingInteger(const QString& text) {
    // Leading zeros are matched outside the second group, so "-007" captures "-" and "7". For "0"
    // the zero run gives its digit back, since the group needs at least one.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?)0*(\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return 0;
    const bool negative = match.captured(1) == QLatin1String("-");
    bool fits = false;
    const qint64 magnitude = match.captured(2).toLongLong(&fits);
    // The capture holds digits only, so a failed conversion means the number is too large.
    // "-9223372036854775808" also lands here, because its magnitude is one above the 64-bit
    // maximum, and the minimum returned is exactly that number.
    if (!fits) return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return negative ? -magnitude : magnitude;
}

// The number a string begins with ("1.5e3 apples" gives 1500); 0 when it begins with none.
double leadingNumber(const QString& text) {
    // The exponent counts only when digits follow it, so "2e" gives 2. Both "5." and ".5" are
    // accepted, but a lone "." is not.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

qint64 truncatedToInteger(double number) {
    if (std::isnan(number)) return 0;
    constexpr double limit = 9223372036854775808.0;  // 2^63
    const double truncated = std::trunc(number);
    // The largest qint64 has no exact double and would round up to 2^63, so the test is against
    // 2^63 itself and includes equality. The lower test is strict because -2^63 does fit. Casting
    // a double outside the range would be undefined behaviour, so both tests must come before the
    // cast.
    if (truncated >= limit) return std::numeric_limits<qint64>::max();
    if (truncated < -limit) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(truncated);
}

// A missing key arrives as an invalid QVariant, whose type matches none of those asked for, so it
// gives nothing just as a value of another type does.
template <typename Value>
std::optional<Value> exactly(const QVariant& value, QMetaType::Type type) {
    if (value.typeId() != type) return std::nullopt;
    return value.value<Value>();
}

}  // namespace

PreferencesStore::PreferencesStore(QString filePath) : filePath_(std::move(filePath)) {
    load();
}

QString PreferencesStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.json");
}

bool PreferencesStore::contains(const QString& key) const {
    return values_.contains(key);
}

bool PreferencesStore::boolValue(const QString& key) const {
    // A missing key gives an invalid QVariant, which falls through to the default branch; the
    // other converting reads rely on the same thing.
    const QVariant value = values_.value(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        // Only the leading integer counts for a string: "0.5" is false, though a stored real 0.5
        // is true.
        return leadingInteger(text) != 0;
    }
    default:
        return false;
    }
}

qint64 PreferencesStore::integerValue(const QString& key) const {
    const QVariant value = values_.value(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return truncatedToInteger(value.toDouble());
    case QMetaType::QString:
        return leadingInteger(value.toString());
    default:
        return 0;
    }
}

std::optional<qint64> PreferencesStore::storedInteger(const QString& key) const {
    return exactly<qint64>(values_.value(key), QMetaType::LongLong);
}

std::optional<bool> PreferencesStore::storedBool(const QString& key) const {
    return exactly<bool>(values_.value(key), QMetaType::Bool);
}

double PreferencesStore::doubleValue(const QString& key) const {
    const QVariant value = values_.value(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
        return static_cast<double>(value.toLongLong());
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return leadingNumber(value.toString());
    default:
        return 0.0;
    }
}

std::optional<QString> PreferencesStore::stringValue(const QString& key) const {
    const QVariant value = values_.value(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // Writes the fewest digits that read back as the same double, so 0.1 gives "0.1" and not a
        // long tail of digits.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> PreferencesStore::dataValue(const QString& key) const {
    return exactly<QByteArray>(values_.value(key), QMetaType::QByteArray);
}

std::optional<QDateTime> PreferencesStore::dateValue(const QString& key) const {
    return exactly<QDateTime>(values_.value(key), QMetaType::QDateTime);
}

std::optional<QVariantList> PreferencesStore::arrayValue(const QString& key) const {
    return exactly<QVariantList>(values_.value(key), QMetaType::QVariantList);
}

std::optional<QStringList> PreferencesStore::stringArrayValue(const QString& key) const {
    const std::optional<QVariantList> elements = arrayValue(key);
    // A stored empty array passes this check and gives an empty list, which callers can tell from
    // an absent one.
    if (!elements) return std::nullopt;
    QStringList strings;
    for (const QVariant& element : *elements) {
        if (element.typeId() != QMetaType::QString) return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

std::optional<QVariantMap> PreferencesStore::dictionaryValue(const QString& key) const {
    return exactly<QVariantMap>(values_.value(key), QMetaType::QVariantMap);
}

bool PreferencesStore::setBool(const QString& key, bool value) {
    return set(key, QVariant(value));
}

bool PreferencesStore::setInteger(const QString& key, qint64 value) {
    return set(key, QVariant(value));
}

bool PreferencesStore::setDouble(const QString& key, double value) {
    return set(key, QVariant(value));
}

bool PreferencesStore::setString(const QString& key, const QString& value) {
    return set(key, QVariant(value));
}

bool PreferencesStore::setData(const QString& key, const QByteArray& value) {
    return set(key, QVariant(value));
}

bool PreferencesStore::setDate(const QString& key, const QDateTime& value) {
    return set(key, QVariant(value));
}

bool PreferencesStore::setArray(const QString& key, const QVariantList& value) {
    return set(key, QVariant(value));
}

bool PreferencesStore::setDictionary(const QString& key, const QVariantMap& value) {
    return set(key, QVariant(value));
}

bool PreferencesStore::remove(const QString& key) {
    // Removing a key that is not there changes nothing, so it counts as success and the file is
    // not written.
    if (values_.remove(key) == 0) return true;
    return save();
}

bool PreferencesStore::set(const QString& key, const QVariant& value) {
    // Normalizing comes before the map is touched, so a refused value leaves the earlier one in
    // place.
    const std::optional<QVariant> stored = preference_coding::normalized(value);
    if (!stored) {
        lastError_ = QStringLiteral("The setting \"%1\" was not saved: its value cannot be stored as a preference.")
                         .arg(key);
        return false;
    }
    // The value goes in before the write, and each save writes the whole map, so a value whose
    // write failed reaches the file with the next save that succeeds.
    values_.insert(key, *stored);
    return save();
}

// A file that does not exist yet is no error: the map stays empty and no failure text is set.
void PreferencesStore::load() {
    // Whether anything is there is asked without opening it, which a FIFO would hold.
    if (!QFileInfo::exists(filePath_)) return;
    const std::optional<QByteArray> bytes = readBoundedRegularFile(filePath_, maxFileBytes);
    if (!bytes) {
        lastError_ = QStringLiteral("Kiv Control could not read its settings from %1: it is not a readable file of at "
                                    "most %2 MB. Default settings are in use.")
                         .arg(filePath_)
                         .arg(maxFileBytes / (1024 * 1024));
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        // Keep the damaged file for inspection instead of overwriting it with the next change.
        const QString keptCopy = filePath_ + QStringLiteral(".unreadable");
        // QFile::rename does not replace an existing file, so an earlier kept copy must go first;
        // only the latest damaged file is kept.
        QFile::remove(keptCopy);
        QFile::rename(filePath_, keptCopy);
        lastError_ = QStringLiteral("Kiv Control's settings file was damaged and has been set aside as %1; "
                                    "default settings are in use.")
                         .arg(keptCopy);
        return;
    }
    const QJsonObject entries = document.object();
    // Each entry is decoded by itself, so one that does not decode is left out and reads as
    // missing while the rest still load.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (std::optional<QVariant> value = preference_coding::decode(it.value())) values_.insert(it.key(), *value);
}

bool PreferencesStore::save() {
    const QString folder = QFileInfo(filePath_).absolutePath();
    // QSaveFile does not create folders, so the folder has to be there before the file is opened.
    // mkpath also succeeds when it already exists.
    if (!QDir().mkpath(folder)) {
        lastError_ = QStringLiteral("Kiv Control could not create its settings folder %1.").arg(folder);
        return false;
    }
    QJsonObject entries;
    for (auto it = values_.begin(); it != values_.end(); ++it)
        entries.insert(it.key(), preference_coding::encode(it.value()));

    QSaveFile file(filePath_);
    // The order matters: the temporary file must be open before its permissions can be set, and
    // they are narrowed to the owner before any content goes in. Only commit puts it in place of
    // the old file; if an earlier step fails, commit is skipped and the previous file stays as it
    // was.
    const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(ownerOnly) &&
                         file.write(QJsonDocument(entries).toJson(QJsonDocument::Indented)) >= 0 && file.commit();
    if (!written) {
        // Both texts go into one arg call, so a "%2" inside the path is not taken for a
        // placeholder.
        lastError_ = QStringLiteral("Kiv Control could not save its settings to %1: %2. Check that the folder is "
                                    "writable and the disk is not full.")
                         .arg(filePath_, file.errorString());
        return false;
    }
    // A success leaves any earlier failure text standing, so the result of a save is told by the
    // return value.
    return true;
}
