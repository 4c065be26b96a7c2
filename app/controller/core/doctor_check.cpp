// Reading the doctor report's rows, skipping any the helper sent in a shape we cannot show.
#include "controller/core/doctor_check.h"

DoctorCheck::DoctorCheck(QString name, QString state, QString detail)
    : id(QUuid::createUuid()), name(std::move(name)), state(std::move(state)), detail(std::move(detail)) {}

QList<DoctorCheck> DoctorCheck::parseChecks(const std::optional<JSONValue>& checks) {
    QList<DoctorCheck> rows;
    // An absent reply and one that is not a list both end as a null pointer here, so the single
    // test below covers both.
    const JSONArray* elements = checks ? checks->arrayValue() : nullptr;
    if (!elements) return rows;
    for (const JSONValue& element : *elements) {
        const JSONObject* fields = element.objectValue();
        // A misshapen element costs only its own row; the loop goes on, and the rows after it keep
        // their order.
        if (!fields) continue;
        const std::optional<QString> name = fields->value(QStringLiteral("name")).stringValue();
        const std::optional<QString> state = fields->value(QStringLiteral("state")).stringValue();
        const std::optional<QString> detail = fields->value(QStringLiteral("detail")).stringValue();
        // All three must be present: an element with a name and a state but no detail is dropped
        // whole.
        if (name && state && detail) rows.append(DoctorCheck(*name, *state, *detail));
    }
    return rows;
}
