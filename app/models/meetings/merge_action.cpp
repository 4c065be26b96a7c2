// Reading merge action rows and undo previews, and their texts.
#include "models/meetings/merge_action.h"

#include "models/json/lenient_fields.h"

// Reads merge actions and undo previews from JSON and builds the texts shown for them. An action
// needs an id and a preview needs its hash; without these, decoding gives nothing. While an action
// is decoded, its direction is settled from the reply or from its state, and its diagnostics are
// flattened into ready lines. The headline, state line, retry label and diagnostics text are then
// derived from the stored fields alone.
std::optional<MergeAction> MergeAction::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    MergeAction action;
    action.id = lenient_fields::text(*object, QStringLiteral("id"));
    if (action.id.isEmpty()) return std::nullopt;
    action.kind = lenient_fields::text(*object, QStringLiteral("kind"), action.kind);
    action.tier = lenient_fields::text(*object, QStringLiteral("tier"), action.tier);
    action.actionState = lenient_fields::text(*object, QStringLiteral("actionState"), action.actionState);
    // The state must already be read, because a missing direction is worked out from it.
    action.direction =
        resolvedDirection(lenient_fields::optionalText(*object, QStringLiteral("direction")), action.actionState);
    action.mode = lenient_fields::text(*object, QStringLiteral("mode"), action.mode);
    action.outputs = lenient_fields::textList(*object, QStringLiteral("outputs"));
    action.recordIds = lenient_fields::textList(*object, QStringLiteral("recordIds"));
    action.error = lenient_fields::text(*object, QStringLiteral("error"));
    action.at = lenient_fields::text(*object, QStringLiteral("at"));
    action.attempts = lenient_fields::number(*object, QStringLiteral("attempts"));
    action.sessionIds = lenient_fields::textList(*object, QStringLiteral("sessionIds"));
    action.firefliesIds = lenient_fields::textList(*object, QStringLiteral("firefliesIds"));
    action.legacyParentPath = lenient_fields::text(*object, QStringLiteral("legacyParentPath"));
    // The value is held in a local because the next line passes on a pointer taken from it.
    // Diagnostics that are no object arrive there as null and give no lines.
    const JSONValue diagnostics = object->value(QStringLiteral("diagnostics"));
    action.diagnosticLines = diagnosticLinesOf(diagnostics.objectValue());
    return action;
}

QString MergeAction::resolvedDirection(const std::optional<QString>& direction, const QString& actionState) {
    // An empty direction counts as missing; any other text from the server wins over the state,
    // even one that does not fit it.
    if (direction && !direction->isEmpty()) return *direction;
    // With no direction given, "reverted" yields "revert", while "pending" or a failed state
    // yields "apply".
    if (actionState == QLatin1String("revert_pending") || actionState == QLatin1String("reverted"))
        return QStringLiteral("revert");
    return QStringLiteral("apply");
}

QStringList MergeAction::diagnosticLinesOf(const JSONObject* diagnostics) {
    QStringList lines;
    if (!diagnostics) return lines;
    // The fixed list sets the order of the lines and limits them to these keys, whatever order the
    // object has.
    for (const char* key : {"code", "signal", "timedOut", "elapsedMs", "spawnError", "decisionInvalid"}) {
        const JSONValue value = diagnostics->value(QLatin1String(key));
        const QString name = QLatin1String(key);
        // The types are tried in turn, and a value that is no text, whole number or flag adds no
        // line. A code of 1 gives "code 1" and a true timedOut gives "timedOut true". An empty
        // text still gives a line, unlike the error output below.
        if (const std::optional<QString> text = value.stringValue())
            lines << name + QLatin1Char(' ') + *text;
        else if (const std::optional<qint64> number = value.intValue())
            lines << name + QLatin1Char(' ') + QString::number(*number);
        else if (const std::optional<bool> flag = value.boolValue())
            lines << name + QLatin1Char(' ') + (*flag ? QStringLiteral("true") : QStringLiteral("false"));
    }
    // The error output is handled apart from the loop so that it comes last and is dropped when
    // empty.
    const QString standardError = lenient_fields::text(*diagnostics, QStringLiteral("stderr"));
    if (!standardError.isEmpty()) lines << QStringLiteral("stderr ") + standardError;
    return lines;
}

// Waiting counts in both directions, for a merge still to be applied and for an undo still to be
// carried out.
bool MergeAction::isPending() const {
    return actionState == QLatin1String("pending") || actionState == QLatin1String("revert_pending");
}

QString MergeAction::headline() const {
    // The split test comes first, so a split keeps this headline whatever its tier. An action that
    // matches none of the tests is worded as an automatic merge.
    if (kind == QLatin1String("split")) return QStringLiteral("Split from a longer recording");
    if (isLegacy()) return QStringLiteral("Merged by your Kiv pipeline");
    if (tier == QLatin1String("accepted_suggestion")) return QStringLiteral("Merged from your suggestion");
    return QStringLiteral("Merged automatically: G2 + Fireflies");
}

QString MergeAction::stateLine() const {
    if (actionState == QLatin1String("pending")) return QStringLiteral("Still finishing");
    if (actionState == QLatin1String("revert_pending")) return QStringLiteral("Undo waiting for the meeting sync");
    if (actionState == QLatin1String("reverted")) return QStringLiteral("Undone");
    // The failure is worded by direction, and the error text follows a colon when there is one, as
    // in "Undo failed: " and then the error.
    if (isFailed()) {
        const QString base = isUndoing() ? QStringLiteral("Undo failed") : QStringLiteral("This merge did not finish");
        return error.isEmpty() ? base : base + QStringLiteral(": ") + error;
    }
    // Any state not handled above is shown as applied. The time is appended just as the server
    // wrote it.
    return at.isEmpty() ? QStringLiteral("Applied") : QStringLiteral("Applied ") + at;
}

QString MergeAction::retryLabel() const {
    // This test has to stay ahead of the next one: an undo that is only waiting should offer a
    // check, not a second attempt.
    if (isRevertPending()) return QStringLiteral("Check on it");
    if (isUndoing()) return QStringLiteral("Try the undo again");
    return QStringLiteral("Try the merge again");
}

QString MergeAction::diagnostics() const {
    // These six lines appear even when a value is empty, so the head of the text has the same
    // shape for each action. The lines after them are added only when they have something to say.
    QStringList lines{QStringLiteral("action ") + id,           QStringLiteral("kind ") + kind,
                      QStringLiteral("tier ") + tier,           QStringLiteral("state ") + actionState,
                      QStringLiteral("direction ") + direction, QStringLiteral("mode ") + mode};
    if (attempts > 0) lines << QStringLiteral("attempts ") + QString::number(attempts);
    if (!at.isEmpty()) lines << QStringLiteral("at ") + at;
    if (!error.isEmpty()) lines << QStringLiteral("error ") + error;
    if (!sessionIds.isEmpty()) lines << QStringLiteral("g2 ") + sessionIds.join(QStringLiteral(", "));
    if (!firefliesIds.isEmpty()) lines << QStringLiteral("fireflies ") + firefliesIds.join(QStringLiteral(", "));
    if (!outputs.isEmpty()) lines << QStringLiteral("outputs ") + outputs.join(QStringLiteral(", "));
    if (!legacyParentPath.isEmpty()) lines << QStringLiteral("pipeline parent ") + legacyParentPath;
    // Each entry already starts with its key name, and appending the list adds them as separate
    // lines.
    lines << diagnosticLines;
    return lines.join(QLatin1Char('\n'));
}

std::optional<MergeRevertPreview> MergeRevertPreview::decode(const JSONObject& details, const QString& actionId) {
    MergeRevertPreview preview;
    preview.previewHash = lenient_fields::text(details, QStringLiteral("previewHash"));
    // The hash is tested before anything else is read, so a preview that exists has a hash that is
    // not empty.
    if (preview.previewHash.isEmpty()) return std::nullopt;
    // The action id comes from the caller, not from the reply.
    preview.actionId = actionId;
    preview.outputs = lenient_fields::textList(details, QStringLiteral("outputs"));
    preview.editedOutputs = lenient_fields::textList(details, QStringLiteral("editedOutputs"));
    preview.missingOutputs = lenient_fields::textList(details, QStringLiteral("missingOutputs"));
    preview.actions = lenient_fields::textList(details, QStringLiteral("actions"));
    return preview;
}

// An undo of one action counts the records it removes, an undo of all counts the merges. Only a
// count of 1 takes the singular, so 0 reads "Removes 0 merged records."
QString MergeRevertPreview::summary() const {
    if (!isAll())
        return outputs.size() == 1 ? QStringLiteral("Removes 1 merged record.")
                                   : QStringLiteral("Removes ") + QString::number(outputs.size()) +
                                         QStringLiteral(" merged records.");
    return actions.size() == 1 ? QStringLiteral("Undo 1 merge.")
                               : QStringLiteral("Undo ") + QString::number(actions.size()) + QStringLiteral(" merges.");
}

std::optional<QString> MergeRevertPreview::caution() const {
    // Returning none here means that a caution, when present, holds at least one sentence.
    if (editedOutputs.isEmpty() && missingOutputs.isEmpty()) return std::nullopt;
    QStringList sentences;
    // The edited and the missing records are judged separately, so either sentence can stand
    // alone. With 2 edited and 1 missing the text is "2 records changed since Kiv wrote them and
    // are copied aside, not lost. 1 record is already gone."
    if (editedOutputs.size() == 1)
        sentences << QStringLiteral("1 record changed since Kiv wrote it and is copied aside, not lost.");
    else if (!editedOutputs.isEmpty())
        sentences << QString::number(editedOutputs.size()) +
                         QStringLiteral(" records changed since Kiv wrote them and are copied aside, not lost.");
    if (missingOutputs.size() == 1)
        sentences << QStringLiteral("1 record is already gone.");
    else if (!missingOutputs.isEmpty())
        sentences << QString::number(missingOutputs.size()) + QStringLiteral(" records are already gone.");
    return sentences.join(QLatin1Char(' '));
}
