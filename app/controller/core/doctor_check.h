#pragma once
// One row of the doctor report as the doctor card lists it.

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

#include "models/json/json_value.h"

struct DoctorCheck {
    DoctorCheck(QString name, QString state, QString detail);

    // New for every row built, so the rows of each doctor run have identities of their own.
    QUuid id;
    QString name;
    QString state;  // "ok", "warning" or "error" from the helper; any other text is kept as it is
    QString detail;

    // The rows of the reply's "checks" list in order: elements that are objects whose "name",
    // "state" and "detail" are all strings. Anything that is not a list gives no rows.
    static QList<DoctorCheck> parseChecks(const std::optional<JSONValue>& checks);
};
