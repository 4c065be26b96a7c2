// The raw failure texts and the sentences that stand for them.
#include "models/failure_words.h"

#include <QRegularExpression>

namespace failure_words {

// Replaces a raw failure text with a sentence that tells the user what to do next. The trimmed
// text is tried as an HTTP status failure, then as a lowercase code, then against one known server
// message, and the first match wins. A text that fits none of these, an empty one included, comes
// back as it was given, outer white space and all.
QString userSentence(const QString& failure) {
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
    // Lowercase words joined by single underscores; one word alone also counts, while a capital,
    // digit or space rules the text out.
    static const QRegularExpression code(QStringLiteral("^[a-z]+(_[a-z]+)*$"));
    if (code.match(trimmed).hasMatch()) {
        // The bare code needs its own test, since it has no underscore in front for the suffix
        // test to find.
        if (trimmed == QLatin1String("not_found") || trimmed.endsWith(QLatin1String("_not_found")))
            return QStringLiteral("The Kiv server has no record of this. Refresh, then try again.");
        // A code such as "sync_busy" is shown as "sync busy".
        QString words = trimmed;
        words.replace(QLatin1Char('_'), QLatin1Char(' '));
        return QStringLiteral("The Kiv server refused this (%1). Open Logs from the Kiv Control panel, then try again.")
            .arg(words);
    }
    if (trimmed.startsWith(QLatin1String("KIV_SCRIPTS_DIR is not set on the server.")))
        return QStringLiteral("The Kiv server has no meeting scripts folder set, so meeting sync cannot run. Open Logs "
                              "from the Kiv Control panel to see why.");
    return failure;
}

}  // namespace failure_words
