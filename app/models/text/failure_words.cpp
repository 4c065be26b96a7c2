// The raw failure texts and the sentences that stand for them.
#include "models/text/failure_words.h"

#include <QRegularExpression>

namespace failure_words {

namespace {

const QString operationLockRefusal = QStringLiteral(
    "Another Kiv Control lifecycle operation is running. This lock is crash-safe; retry after the current helper "
    "exits.");

QString sentenceFor(const QString& failure, bool codesAreFailures) {
    const QString trimmed = failure.trimmed();
    static const QRegularExpression requestFailed(QStringLiteral("^Request failed \\((\\d{3})\\)\\.?$"));
    if (const QRegularExpressionMatch status = requestFailed.match(trimmed); status.hasMatch()) {
        if (status.captured(1) == QLatin1String("404"))
            return QStringLiteral("This Kiv server does not offer this yet. Update the Kiv server from the Kiv Control "
                                  "panel, then try again.");
        return QStringLiteral("The Kiv server could not answer (HTTP %1). Open Logs from the Kiv Control panel, then "
                              "try again.")
            .arg(status.captured(1));
    }
    // The helper names the route an older server lacks, or a topic wider than the view that asked
    // (the review queue's sentence speaks of recent learning): only the version is the user's.
    static const QRegularExpression updateServer(QStringLiteral(
        "^Update the managed server to (\\S+) or newer (?:for this \\(.* is not there\\)|to see recent learning and "
        "knowledge)\\.$"));
    if (const QRegularExpressionMatch needs = updateServer.match(trimmed); needs.hasMatch())
        return QStringLiteral("This needs Kiv server %1 or newer. Update the Kiv server from the Kiv Control panel, then "
                              "try again.")
            .arg(needs.captured(1));
    static const QRegularExpression code(QStringLiteral("^[a-z]+(_[a-z]+)*$"));
    if (codesAreFailures && code.match(trimmed).hasMatch()) {
        if (trimmed == QLatin1String("not_found") || trimmed.endsWith(QLatin1String("_not_found")))
            return QStringLiteral("The Kiv server has no record of this. Refresh, then try again.");
        QString words = trimmed;
        words.replace(QLatin1Char('_'), QLatin1Char(' '));
        return QStringLiteral("The Kiv server refused this (%1). Open Logs from the Kiv Control panel, then try again.")
            .arg(words);
    }
    if (trimmed.startsWith(QLatin1String("KIV_SCRIPTS_DIR is not set on the server.")))
        return QStringLiteral("The Kiv server has no meeting scripts folder set, so meeting sync cannot run. Open Logs "
                              "from the Kiv Control panel to see why.");
    // Met only once the app has waited for the other run a few seconds (OperationRunner). That run
    // may be this app's, the minute's recovery check or a command typed in a terminal: all that is
    // known is that another change is running.
    if (isOperationLockRefusal(trimmed))
        return QStringLiteral("Another change to the Kiv server is running, so nothing was changed. Try again once "
                              "it has finished.");
    return failure;
}

}  // namespace

bool isOperationLockRefusal(const QString& failure) {
    return failure.trimmed() == operationLockRefusal;
}

QString userSentence(const QString& failure) {
    return sentenceFor(failure, true);
}

QString acceptedReplySentence(const QString& message) {
    return sentenceFor(message, false);
}

}  // namespace failure_words
