// Reading the signals reply and the number, cursor and dot rules.
#include "models/status/activity_signals.h"

#include <QLocale>
#include <QTimeZone>
#include <limits>

// Turns the signals reply into one mark per entry plus a legend, and then answers what a section
// shows from them. The number rule looks its mark up by key. The cursor and dot rules are static
// and use only their arguments. The dot rule does not check the cursor it gets, so a stored cursor
// has to pass through validCursor before hasNewer.
ActivitySignals::ActivitySignals(const JSONObject& details) {
    for (auto entry = details.cbegin(); entry != details.cend(); ++entry) {
        const JSONObject* object = entry.value().objectValue();
        if (!object) continue;
        const std::optional<QString> source = object->value(QStringLiteral("source")).stringValue();
        if (!source) continue;
        Mark mark;
        mark.needsYou = object->value(QStringLiteral("needsYou")).intValue();
        mark.newest = object->value(QStringLiteral("newest")).stringValue();
        if (const JSONArray* ids = object->value(QStringLiteral("inboxIDs")).arrayValue()) {
            for (const JSONValue& id : *ids)
                if (const std::optional<QString> text = id.stringValue()) mark.inboxIDs.append(*text);
        }
        mark.source = *source;
        marks_.insert(entry.key(), mark);
    }
    // The legend sits among the marks in the same object; as a plain string it was skipped by the
    // loop above.
    legend_ = details.value(QStringLiteral("legend")).stringValue().value_or(QString());
}

std::optional<ActivitySignals::Mark> ActivitySignals::mark(const QString& key) const {
    const auto found = marks_.constFind(key);
    if (found == marks_.constEnd()) return std::nullopt;
    return *found;
}

std::optional<qint64> ActivitySignals::number(const QString& key, qint64 unseenInbox) const {
    const std::optional<Mark> found = mark(key);
    if (!found) return std::nullopt;
    if (key == QLatin1String("tasks")) {
        // An absent needsYou alone does not hide the number here: with 3 unseen entries the
        // section still shows 3.
        if (!found->needsYou && unseenInbox <= 0) return std::nullopt;
        // Saturating, so that an absurd count from the server cannot overflow.
        qint64 sum = 0;
        // Two numbers overflow only when they share a sign, so the sign of unseenInbox tells which
        // limit to use.
        if (__builtin_add_overflow(found->needsYou.value_or(0), unseenInbox, &sum))
            sum = unseenInbox > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        return sum > 0 ? std::optional<qint64>(sum) : std::nullopt;
    }
    if (found->needsYou && *found->needsYou > 0) return found->needsYou;
    return std::nullopt;
}

std::optional<QString> ActivitySignals::validCursor(const std::optional<QString>& cursor, const QDateTime& now) {
    if (!cursor || cursor->size() < 10) return std::nullopt;
    const QString date = cursor->left(10);
    const QStringList pieces = date.split(QLatin1Char('-'));
    if (pieces.size() != 3 || pieces[0].size() != 4 || pieces[1].size() != 2 || pieces[2].size() != 2)
        return std::nullopt;
    for (const QString& piece : pieces)
        for (const QChar character : piece)
            if (!character.isNumber()) return std::nullopt;
    // The C locale keeps ASCII digits, and zero-padded year-month-day text sorts like the dates
    // themselves. At 2024-05-01 23:30 UTC the limit is "2024-05-02", so a cursor from 2024-05-03
    // is refused.
    const QString tomorrow =
        QLocale::c().toString(now.addSecs(86'400).toTimeZone(QTimeZone::utc()), QStringLiteral("yyyy-MM-dd"));
    if (date > tomorrow) return std::nullopt;
    // The whole cursor goes back, time part included, because hasNewer compares the full text.
    return cursor;
}

bool ActivitySignals::hasNewer(const std::optional<QString>& newest, const std::optional<QString>& cursor) {
    if (!newest || newest->isEmpty()) return false;
    if (!cursor || cursor->isEmpty()) return true;
    // Equal stamps leave the dot off; text order follows time only while both stamps share one
    // format.
    return *newest > *cursor;
}
