/*
 * Turns a correction scope into its raw text and back, supplies its wording, reads the server's
 * surface counts and joins a correction's names and scope into one identity.
 */
#include "models/voices/pending_correction.h"

QString correction_scope::rawValue(CorrectionScope scope) {
    return scope == CorrectionScope::everywhere ? QStringLiteral("everywhere") : QStringLiteral("thisMeeting");
}

std::optional<CorrectionScope> correction_scope::fromRawValue(const QString& text) {
    // Compares against rawValue's own output, so a new scope can be read back only once it is
    // listed in allCases.
    for (CorrectionScope scope : allCases)
        if (rawValue(scope) == text) return scope;
    return std::nullopt;
}

QString correction_scope::label(CorrectionScope scope) {
    return scope == CorrectionScope::everywhere ? QStringLiteral("Every meeting") : QStringLiteral("Just this meeting");
}

QString correction_scope::detail(CorrectionScope scope) {
    if (scope == CorrectionScope::everywhere)
        return QStringLiteral("Folds one profile into the other across every meeting. Cannot be undone here.");
    return QStringLiteral(
        "Corrects this meeting and adds samples to the voice profile. Other meetings are left alone.");
}

CorrectionSurfaces CorrectionSurfaces::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return {};
    const auto count = [object](const char* key) {
        return object->value(QString::fromLatin1(key)).intValue().value_or(0);
    };
    return CorrectionSurfaces{count("sidecar"), count("attendees"), count("transcript")};
}

QString PendingCorrection::id() const {
    // Removing Ann from one meeting gives "Ann->«unidentified»@thisMeeting". The meeting and
    // record are left out, so the same correction previewed on two meetings has the same id.
    return from + QStringLiteral("->") + to.value_or(QStringLiteral("«unidentified»")) + QLatin1Char('@') +
           correction_scope::rawValue(scope);
}
