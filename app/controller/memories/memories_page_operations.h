#pragma once
// What the Memories page may ask of the helper: 34 named operations, each one subcommand with
// options built from the page's untyped arguments and a time limit of its own. Numbers are
// clamped into the row's bounds, texts cut to the row's length with line feeds turned into
// spaces, optional options left out rather than sent empty. Identifiers are the exception: a cut
// identifier would name another record, so one that does not fit is refused instead, and nothing
// runs. A name outside the table never reaches the helper.

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace memories_page {

// The "args" object of one page request.
using PageArguments = QJsonObject;

// The helper run one request asks for, or the page key whose value cannot be sent.
struct HelperOperation {
    QStringList arguments;  // the subcommand first, then the options in the table's order
    std::optional<QString> invalidKey;
};

using OperationBuilder = std::function<HelperOperation(const PageArguments&)>;

// The 34 operations by name, built once.
const QHash<QString, OperationBuilder>& helperOps();
// Seconds for the helper run of the operation; 30 for a name outside the table.
double timeoutFor(const QString& operation);

// The decimal text of a whole number within [lower, upper]: a number's integer part (truncated
// toward zero), else the fallback, which also stands for a number that is not finite or does not
// fit 64 bits.
QString bounded(const QJsonValue& value, qint64 fallback, qint64 lower, qint64 upper);
// A string's first `limit` characters as the user sees them, each line feed made a space; the
// empty text for anything but a string.
QString text(const QJsonValue& value, qsizetype limit);
// The accepted learning kinds, in declaration order.
const QStringList& learningKinds();
// A comma-separated filter of accepted kinds (pieces trimmed of horizontal blanks, empty pieces
// dropped, order and repeats kept); nothing when it is not a string of 1 to 160 characters or any
// piece is not an accepted kind.
std::optional<QString> learningKind(const QJsonValue& value);

// The page's refusal for a value it got wrong.
QString invalidValueMessage(const QString& key);
// An identifier the helper may receive: a non-empty string of at most `limit` characters, with no
// control character and no leading "-" (which the helper would read as an option).
std::optional<QString> identifier(const QJsonValue& value, qsizetype limit);

}  // namespace memories_page
