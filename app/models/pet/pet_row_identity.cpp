// Look-alike rows and their clock text.
#include "models/pet/pet_row_identity.h"

#include <QHash>

#include "models/time/locale_date_patterns.h"

namespace PetRowIdentity {

QSet<QString> indistinguishable(const QList<Row>& rows) {
    QHash<QString, QList<QString>> groups;
    for (const Row& row : rows) {
        const QString name = row.name.trimmed();
        if (name.isEmpty()) continue;
        // The null character keeps the two parts apart: without it, name "ab" in workspace "c"
        // would share a key with name "a" in "bc".
        groups[name + QChar(u'\0') + row.workspace.trimmed()].append(row.id);
    }
    QSet<QString> lookAlikes;
    // as_const keeps the loop from detaching the shared hash.
    for (const QList<QString>& ids : std::as_const(groups))
        if (ids.size() > 1)
            for (const QString& id : ids) lookAlikes.insert(id);
    return lookAlikes;
}

QString clockLabel(const QDateTime& date, const QLocale& locale, const QTimeZone& zone) {
    // The zone conversion must come before time(), which drops the date and zone.
    return locale.toString(date.toTimeZone(zone).time(), locale_date_patterns::hourMinute(locale));
}

}  // namespace PetRowIdentity
