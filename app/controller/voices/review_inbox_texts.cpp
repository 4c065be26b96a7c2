// The sentence that explains why recent meetings are missing from the speaker review inbox.
#include <QSet>
#include <algorithm>

#include "controller/voices/review_inbox_state.h"

namespace {

// Builds one sentence from the helper's count of skipped meetings and the rows describing them.
// Rows are split by isG2, each group that has rows adds one clause, and the clauses are joined
// behind the total. The total comes from the count and the clause numbers from the rows, so the
// two need not add up.
QString skippedRowText(const JSONObject& row, const char* key, const QString& fallback = {}) {
    return row.value(QString::fromLatin1(key)).stringValue().value_or(fallback);
}

}  // namespace

QString ReviewInboxState::skippedReviewSentence(qint64 skipped, const QList<JSONObject>& rows) {
    QList<JSONObject> glassesRows;
    QList<JSONObject> otherRows;
    for (const JSONObject& row : rows)
        (row.value(QStringLiteral("isG2")).boolValue() == true ? glassesRows : otherRows).append(row);

    QStringList clauses;
    // An empty group adds no clause, so the text never speaks of 0 recordings.
    if (!otherRows.isEmpty()) {
        QSet<QString> sourceSet;
        for (const JSONObject& row : otherRows)
            if (const QString source = skippedRowText(row, "source"); !source.isEmpty()) sourceSet.insert(source);
        QStringList sources(sourceSet.cbegin(), sourceSet.cend());
        std::sort(sources.begin(), sources.end());
        clauses.append(QStringLiteral("%1 came from %2 and have no G2 audio to review")
                           .arg(otherRows.size())
                           .arg(sources.isEmpty() ? QStringLiteral("another source") : sources.join(QStringLiteral(", "))));
    }
    if (!glassesRows.isEmpty()) {
        QStringList labels;
        for (const JSONObject& row : glassesRows) {
            // A missing title reads "Untitled meeting", and the date in brackets is left out when
            // absent or empty.
            QString label = QLatin1Char('"') + skippedRowText(row, "title", QStringLiteral("Untitled meeting")) +
                            QLatin1Char('"');
            if (const QString date = skippedRowText(row, "date"); !date.isEmpty())
                label += QStringLiteral(" (") + date + QLatin1Char(')');
            labels.append(label);
        }
        const bool one = glassesRows.size() == 1;
        // One row gives "1 G2 recording was saved", two give "2 G2 recordings were saved".
        clauses.append(QStringLiteral("%1 G2 recording%2 %3 saved without a speaker sidecar, so identity review is not "
                                      "available: %4. Send the meeting's filename and date to support; this is not a "
                                      "server version problem")
                           .arg(glassesRows.size())
                           .arg(one ? QString() : QStringLiteral("s"))
                           .arg(one ? QStringLiteral("was") : QStringLiteral("were"))
                           .arg(labels.join(QStringLiteral("; "))));
    }
    if (clauses.isEmpty())
        return QStringLiteral("%1 recent meeting(s) cannot be reviewed here. This is not a server version problem.")
            .arg(skipped);
    // The clauses are filled in last because they carry titles from the rows, where a "%1" must
    // stay plain text.
    return QStringLiteral("%1 recent meeting(s) cannot be reviewed here: %2.").arg(skipped).arg(clauses.join(QStringLiteral("; ")));
}
