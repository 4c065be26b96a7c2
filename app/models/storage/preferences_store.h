#pragma once
// The app's settings, standing in for the platform's user defaults: typed values under string keys,
// kept in one JSON file in the app's config folder. Reads follow user-defaults conversions: a
// number or bool read of a missing or unconvertible value gives 0 or false, never an error.
// Main thread only.

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class PreferencesStore {
public:
    // The largest preferences file read; a larger one is read as no preferences.
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

    // filePath is the JSON file; tests point it at a temporary folder. A file that is no regular
    // file (a FIFO, a folder) or is larger than maxFileBytes is never opened whole or waited on:
    // the store starts with no preferences and lastError() says why.
    explicit PreferencesStore(QString filePath);

    // "preferences.json" in the app's config folder (QStandardPaths::AppConfigLocation).
    static QString defaultFilePath();

    bool contains(const QString& key) const;

    // Conversions, as user defaults make them:
    // - bool: a bool; a number that is not 0; a string that says "YES" or "true" (any case) or
    //   begins with a non-zero integer ("1", " 12"). Anything else is false.
    // - integer: an integer; a real truncated toward zero (clamped to 64 bits); a bool as 0 or 1;
    //   a string's leading integer ("12" and "12.9" give 12). Anything else is 0.
    // - double: a number; a bool as 0 or 1; a string's leading number. Anything else is 0.
    // - string: a string; a number in decimal digits; a bool as "1" or "0". Anything else is absent.
    // - data, date, array, dictionary: only a value of that type; a string array only when every
    //   element is a string.
    bool boolValue(const QString& key) const;
    qint64 integerValue(const QString& key) const;
    double doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;
    std::optional<QDateTime> dateValue(const QString& key) const;
    std::optional<QVariantList> arrayValue(const QString& key) const;
    std::optional<QStringList> stringArrayValue(const QString& key) const;
    std::optional<QVariantMap> dictionaryValue(const QString& key) const;
    // Only a value stored with exactly that type, for settings whose default must survive a value of
    // another type (a string under a pixel count reads as absent, not as its leading digits).
    std::optional<qint64> storedInteger(const QString& key) const;
    std::optional<bool> storedBool(const QString& key) const;

    // Each change is kept at once and written to the file atomically. A value that cannot be stored
    // (a NaN, an invalid date, an unsupported type inside an array) is refused and changes nothing.
    // When writing fails the value is still kept for this run; the call returns false and
    // lastError() says why.
    bool setBool(const QString& key, bool value);
    bool setInteger(const QString& key, qint64 value);
    bool setDouble(const QString& key, double value);
    bool setString(const QString& key, const QString& value);
    bool setData(const QString& key, const QByteArray& value);
    bool setDate(const QString& key, const QDateTime& value);
    bool setArray(const QString& key, const QVariantList& value);
    bool setDictionary(const QString& key, const QVariantMap& value);
    bool remove(const QString& key);

    QString lastError() const { return lastError_; }

private:
    bool set(const QString& key, const QVariant& value);
    void load();
    bool save();

    QString filePath_;
    QMap<QString, QVariant> values_;
    QString lastError_;
};
