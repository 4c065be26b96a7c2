#pragma once
// One change the server's merge engine made or set out to make (a merge or a split), and the
// answer of an undo's dry run, with the fixed texts the merged record's card and the engine row
// show for them. Values only: they parse and derive texts.

#include <QString>
#include <QStringList>
#include <optional>

#include "models/json/json_value.h"

struct MergeAction {
    QString id;  // never empty: "a_" and 16 hexadecimal digits from the helper
    QString kind = QStringLiteral("merge");  // "merge" or "split"
    QString tier = QStringLiteral("auto");   // "auto", "accepted_suggestion" or "legacy_applied"
    QString actionState = QStringLiteral("applied");
    QString direction = QStringLiteral("apply");  // "apply", or "revert" for its undo
    QString mode = QStringLiteral("imports");
    QStringList outputs;    // paths of the records it wrote
    QStringList recordIds;  // their library records
    QString error;
    QString at;
    qint64 attempts = 0;
    QStringList sessionIds;    // the G2 recordings it was made from
    QStringList firefliesIds;  // the Fireflies meetings it was made from
    QString legacyParentPath;
    QStringList diagnosticLines;

    // An action for an object with a non-empty string "id".
    static std::optional<MergeAction> decode(const JSONValue& value);
    // The direction when given and not empty; else "revert" for an undone or undoing state, else "apply".
    static QString resolvedDirection(const std::optional<QString>& direction, const QString& actionState);
    // The failure details as "key value" lines in a fixed key order, then the standard error text.
    static QStringList diagnosticLinesOf(const JSONObject* diagnostics);

    bool isLegacy() const { return tier == QLatin1String("legacy_applied"); }
    // A merge made by the user's own pipeline is shown, never undone.
    bool isRevertible() const { return actionState == QLatin1String("applied") && !isLegacy(); }
    bool isFailed() const { return actionState == QLatin1String("failed"); }
    bool isPending() const;
    bool isRevertPending() const { return actionState == QLatin1String("revert_pending"); }
    bool isUndoing() const { return direction == QLatin1String("revert"); }
    bool isRetryable() const { return isFailed() || isRevertPending(); }
    QString headline() const;
    QString stateLine() const;
    QString retryLabel() const;
    // What "Copy diagnostics" puts on the clipboard: one fact a line, no trailing line feed.
    QString diagnostics() const;

    bool operator==(const MergeAction&) const = default;
};

struct MergeRevertPreview {
    QString actionId;     // the action to undo; empty for the undo of all merges
    QString previewHash;  // never empty; sent back unchanged to apply exactly this undo
    QStringList outputs;
    QStringList editedOutputs;
    QStringList missingOutputs;
    QStringList actions;

    // A preview only when the details carry a non-empty string "previewHash".
    static std::optional<MergeRevertPreview> decode(const JSONObject& details, const QString& actionId);

    bool isAll() const { return actionId.isEmpty(); }
    QString summary() const;
    std::optional<QString> caution() const;

    bool operator==(const MergeRevertPreview&) const = default;
};
