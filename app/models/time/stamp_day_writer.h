#pragma once
// Writes the server's stamps as the locale writes their day, in one zone. Made once for a reply and
// used for each of its rows: the system zone (a file read) and the locale's day pattern (derived
// from its long date format) cost more than the rest of a row's reading together.

#include <QCalendar>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QTimeZone>

class StampDayWriter {
public:
    explicit StampDayWriter(const QLocale& locale = QLocale(), const QTimeZone& zone = QTimeZone::systemTimeZone(),
                            QCalendar calendar = QCalendar());

    // The server's stamp ("2026-12-29T09:30:00Z", or a bare "2026-12-29") as the locale writes its
    // day ("Dec 29, 2026"); any other text as it came, trimmed.
    QString dayText(const QString& stamp) const;

private:
    QLocale locale_;
    QTimeZone zone_;
    QCalendar calendar_;
    QString pattern_;
    // Each day as written, since a reply's rows share few days; as many as the rows at most.
    mutable QHash<QDate, QString> written_;
};
