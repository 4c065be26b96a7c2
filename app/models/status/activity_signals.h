#pragma once
// The helper's "activity-signals" reply as the app reads it: one mark per section (how many items
// need the user, the stamp of the newest item, the task inbox identifiers) and the legend that
// explains the marks; with the rules that turn a mark and the user's stored cursor into the
// number and the dot a section shows. Stamps are compared only as text.

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/json/json_value.h"

class ActivitySignals {
public:
    struct Mark {
        std::optional<qint64> needsYou;
        std::optional<QString> newest;
        QStringList inboxIDs;
        QString source;

        bool operator==(const Mark&) const = default;
    };

    ActivitySignals() = default;
    // Every key whose value is an object with a string "source" becomes a mark, kept under that
    // key whether or not it names a section; everything else is skipped. Never fails.
    explicit ActivitySignals(const JSONObject& details);

    const QMap<QString, Mark>& marks() const { return marks_; }
    const QString& legend() const { return legend_; }
    std::optional<Mark> mark(const QString& key) const;

    // The number a section shows; absent means none. Tasks add the unseen inbox entries to the
    // items that need the user; every other section shows only a positive needsYou.
    std::optional<qint64> number(const QString& key, qint64 unseenInbox = 0) const;

    // The stored cursor when its first ten characters are a date (digits in a 4-2-2 pattern split
    // by "-") no later than tomorrow in UTC; a damaged or future-dated cursor is not usable.
    static std::optional<QString> validCursor(const std::optional<QString>& cursor, const QDateTime& now);
    // Whether the dot is on: a non-empty newest stamp after the cursor, or any with no cursor.
    static bool hasNewer(const std::optional<QString>& newest, const std::optional<QString>& cursor);

    bool operator==(const ActivitySignals&) const = default;

private:
    QMap<QString, Mark> marks_;
    QString legend_;
};
