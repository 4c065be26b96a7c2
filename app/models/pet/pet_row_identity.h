#pragma once
// Rows that a person cannot tell apart by name and workspace, and the short clock text the pet's
// rows then add to tell them apart.

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QTimeZone>

namespace PetRowIdentity {

struct Row {
    QString id;
    QString name;
    QString workspace;
};

// The ids of rows that share their trimmed name and trimmed workspace with another row (exact,
// case-sensitive). Rows without a name never count.
QSet<QString> indistinguishable(const QList<Row>& rows);

// The date's hour and minute in the locale's own 12- or 24-hour form, in the zone: "3:05 PM",
// "15:05".
QString clockLabel(const QDateTime& date, const QLocale& locale = QLocale(),
                   const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace PetRowIdentity
