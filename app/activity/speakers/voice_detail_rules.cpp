/*
 * Turns one voice's record into the finished strings of its detail pane: metric cards, two info
 * cards, the line for an empty history and the rows of its meetings. The functions are pure, keep
 * no state and can be called in any order. Their inputs are the record or one appearance, plus
 * flags saying whether the server's history can be had. With no history, metricCards and
 * evidenceCard answer early with fixed text and leave the record's cross-meeting fields unread.
 * Durations in the evidence card and the history rows both pass through formatDuration, so they
 * round alike.
 */
#include "activity/speakers/voice_detail_rules.h"

#include <algorithm>
#include <cmath>

#include "activity/activity_figures.h"

namespace voice_detail {

QString formatDuration(qint64 milliseconds) {
    if (milliseconds <= 0) return QStringLiteral("0m");
    // The lower bound keeps short speech from reading as none: 20,000 ms rounds to 0 minutes and
    // is raised to 1.
    const qint64 minutes = std::max<qint64>(1, qint64(std::round(double(milliseconds) / 60'000.0)));
    // The hour test looks at the rounded minutes, so 3,570,000 ms, which is 59.5 minutes, becomes
    // 60 and reads "1h 0m", not "60m".
    if (minutes >= 60) return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
    return QStringLiteral("%1m").arg(minutes);
}

QList<MetricCard> metricCards(const VoiceDirectoryPerson& person, bool history, const QLocale& locale) {
    const QString dash = QStringLiteral("—");
    const QString unavailable = QStringLiteral("History unavailable");
    // Four cards come back here too, with the titles in the same order, so the pane's shape
    // doesn't depend on the history.
    if (!history)
        return {{QStringLiteral("CONFIDENCE"), dash, QStringLiteral("Update server")},
                {QStringLiteral("ATTRIBUTED"), dash, unavailable},
                {QStringLiteral("MEETINGS"), dash, unavailable},
                {QStringLiteral("LAST HEARD"), dash, unavailable}};
    // asprintf ignores the locale and writes a point as the decimal sign, while the segment count
    // beside it is formatted for the given locale.
    const QString match = person.observedMatch
                              ? QStringLiteral("avg match ") + QString::asprintf("%.2f", *person.observedMatch) +
                                    QStringLiteral(" · ") + activityFormatted(person.observedMatchSegments, locale) +
                                    QStringLiteral(" scored")
                              : QStringLiteral("Not matched yet");
    const QString meetings = person.reviewMeetingCount <= 0
                                 ? QStringLiteral("asserted")
                                 : QString::number(person.reviewMeetingCount) + QStringLiteral(" need review");
    return {{QStringLiteral("CONFIDENCE"), activityConfidenceValue(person.observedMatchSegments, person.reliabilityCounts),
             match},
            {QStringLiteral("ATTRIBUTED"), QString::number(person.assertedSegments), QStringLiteral("segments")},
            {QStringLiteral("MEETINGS"), QString::number(person.meetingCount), meetings},
            {QStringLiteral("LAST HEARD"), person.lastSeen.value_or(QStringLiteral("Never")),
             person.firstSeen ? QStringLiteral("since ") + *person.firstSeen : QStringLiteral("No occurrence")}};
}

InfoCard provenanceCard(const VoiceDirectoryPerson& person) {
    InfoCard card{QStringLiteral("Training provenance"), {}, std::nullopt};
    // QMap keeps its keys in code-point order, upper case before lower case.
    for (auto source = person.sources.cbegin(); source != person.sources.cend(); ++source)
        card.rows << source.key() + QStringLiteral(": ") + QString::number(source.value()) + QStringLiteral(" sample") +
                         (source.value() == 1 ? QString() : QStringLiteral("s"));
    if (card.rows.isEmpty()) card.rows << QStringLiteral("No provenance recorded");
    // The warning is independent of the rows: it can stand beside listed sources as well as beside
    // the placeholder row.
    if (!person.sourcesAligned) card.warning = QStringLiteral("Sample and provenance counts do not align.");
    return card;
}

InfoCard evidenceCard(const VoiceDirectoryPerson& person, bool history) {
    InfoCard card{QStringLiteral("Observed evidence"), {}, std::nullopt};
    if (!history) {
        card.rows << QStringLiteral("Cross-meeting evidence requires the Voice Directory server route.");
        return card;
    }
    // Candidate segments get a row of their own and are not added to the attributed count; the
    // warning below appears as soon as there is one.
    card.rows << QString::number(person.assertedSegments) + QStringLiteral(" attributed segments")
              << formatDuration(person.assertedSpeakingMs) + QStringLiteral(" credited speaking time")
              << QString::number(person.candidateSegments) + QStringLiteral(" candidate segments awaiting review");
    if (person.candidateSegments > 0) card.warning = QStringLiteral("Candidates are not counted as confirmed identity.");
    return card;
}

QString emptyHistoryText(std::optional<bool> routeAvailable) {
    // An optional equals false only when it holds false. A route not yet known therefore gets the
    // neutral text, not the request to update.
    return routeAvailable == false ? QStringLiteral("Update the server to add meeting history.")
                                   : QStringLiteral("No attributed meeting appearances are available yet.");
}

HistoryRow historyRow(const VoiceDirectoryAppearance& appearance) {
    QString mark = QStringLiteral("observed match");
    // A human's confirmation wins over a pending review in the mark, but needsReview is handed on
    // as it is, since the icon is chosen from it separately.
    if (appearance.confirmedByHuman) mark = QStringLiteral("human confirmed");
    else if (appearance.needsReview) mark = QStringLiteral("review");
    return {appearance.title,
            appearance.date + QStringLiteral(" · ") + QString::number(appearance.segments) + QStringLiteral(" segments · ") +
                formatDuration(appearance.speakingMs),
            activityPercent(appearance.observedMatch), mark, appearance.needsReview};
}

}  // namespace voice_detail
