/*
 * Decides what the voice directory says, apart from drawing it: which state it is in, its notices,
 * the cells and spoken label of a row, and the header's columns. The functions keep no state and
 * work from a record and the flags they are given. Visible figures are formatted for a locale,
 * while the spoken label uses plain numbers. Row cells and header columns are separate lists
 * matched by position, so a column added to one must be added to the other and to the row's
 * painting.
 */
#include "activity/speakers/voice_directory_rules.h"

#include <cmath>

#include "activity/activity_figures.h"
#include "activity/activity_tabs.h"
#include "activity/speakers/visible_voices.h"

namespace voice_directory {

namespace {

QString directoryTwoDecimals(double value) { return QString::asprintf("%.2f", value); }

// Shared by the confidence cell and the spoken label, so both start from the same figure.
QString directoryConfidenceValue(const VoiceDirectoryPerson& person) {
    return activityConfidenceValue(person.observedMatchSegments, person.reliabilityCounts);
}

}  // namespace

ListState listState(bool loading, bool directoryEmpty) {
    // Loading shows only while there is nothing to list; a reload over existing voices keeps the
    // list on screen.
    if (loading && directoryEmpty) return ListState::loading;
    return directoryEmpty ? ListState::empty : ListState::list;
}

EmptyState emptyState(bool loadFailed, const std::optional<QString>& error) {
    // A failed load comes before the enrolment hint, so an unreachable directory isn't presented
    // as one without profiles.
    if (loadFailed)
        return {true, QStringLiteral("The voice directory could not be loaded."),
                error.value_or(QStringLiteral("The helper did not answer.")), QStringLiteral("Retry")};
    // The tab's own title is used in the hint and on the button, so both follow if the tab is
    // renamed.
    const QString samples = tabTitle(SpeakerSubview::samples);
    return {false, QStringLiteral("No voice profiles are enrolled yet."),
            QStringLiteral("Voices the glasses did not recognize are held for 72 hours under ") + samples +
                QStringLiteral(". Listen to one and name it to start a profile, or say \"enroll my voice\" on the glasses."),
            QStringLiteral("Open ") + samples};
}

QList<Notice> notices(const std::optional<QString>& error, std::optional<bool> routeAvailable,
                      qint64 unresolvedMeetings, qint64 unresolvedSegments, const QLocale& locale) {
    QList<Notice> shown;
    // The stale flag is off only when the route is known to be absent. An unknown route counts
    // like an available one here.
    if (error) shown << Notice{*error, routeAvailable != false};
    // The plural follows the number of meetings alone: 12 segments in one meeting read "12
    // unidentified segments remain local to 1 meeting."
    if (unresolvedMeetings > 0)
        shown << Notice{activityFormatted(unresolvedSegments, locale) +
                            QStringLiteral(" unidentified segments remain local to ") +
                            activityFormatted(unresolvedMeetings, locale) + QStringLiteral(" meeting") +
                            (unresolvedMeetings == 1 ? QString() : QStringLiteral("s")) +
                            QStringLiteral(". They are not treated as one person."),
                        false};
    return shown;
}

QString noMatchText(const QString& search) { return QStringLiteral("No voices match “") + search + QStringLiteral("”."); }

QString confidenceDetail(const VoiceDirectoryPerson& person) {
    // An average without scored segments has no basis, so it is treated like a missing one.
    if (!person.observedMatch || person.observedMatchSegments <= 0) return QStringLiteral("not matched yet");
    QString detail = QStringLiteral("avg ") + directoryTwoDecimals(*person.observedMatch);
    // The comparison is strict: a voice with exactly the minimum number of segments is not marked
    // thin.
    if (person.observedMatchSegments < confidenceMinimumBasis) detail += QStringLiteral(" · thin");
    return detail;
}

QString sourceLine(const VoiceDirectoryPerson& person) {
    const QString summary = activitySourceSummary(person.sources);
    return summary.isEmpty() ? QStringLiteral("No recorded source") : summary;
}

QList<Cell> rowCells(const VoiceDirectoryPerson& person, bool history, const QLocale& locale) {
    const QString dash = QStringLiteral("—");
    const Cell samples{activityFormatted(person.embeddings, locale), std::nullopt};
    // The sample count belongs to the profile and stays visible without history. The other four
    // read a dash, and just the confidence cell carries the reason.
    if (!history) return {samples, {dash, QStringLiteral("update server")}, {dash, {}}, {dash, {}}, {dash, {}}};
    // A second line is set only for a count above zero; otherwise it stays absent and the value is
    // centred alone. Five meetings with two to review give "5" over "2 review".
    std::optional<QString> reviews;
    if (person.reviewMeetingCount > 0) reviews = activityFormatted(person.reviewMeetingCount, locale) + QStringLiteral(" review");
    std::optional<QString> candidates;
    if (person.candidateSegments > 0)
        candidates = QStringLiteral("+") + activityFormatted(person.candidateSegments, locale) + QStringLiteral(" review");
    return {samples,
            {directoryConfidenceValue(person), confidenceDetail(person)},
            {activityFormatted(person.meetingCount, locale), reviews},
            {activityFormatted(person.assertedSegments, locale), candidates},
            {person.lastSeen.value_or(QStringLiteral("Never")), {}}};
}

QString accessibilityLabel(const VoiceDirectoryPerson& person, bool history) {
    const QString head = person.name + QStringLiteral(", ") + QString::number(person.embeddings);
    if (!history) return head + QStringLiteral(" training samples, cross-meeting history requires a server update");
    QString confidence = QStringLiteral("not matched in a meeting yet");
    // The spoken text says "percent" in words, so the last character of the value is cut off:
    // "87%" becomes "87 percent". This relies on the value ending in a one-character sign whenever
    // a share exists.
    if (confidenceShare(person) && person.observedMatch)
        confidence = QStringLiteral("confidence ") + directoryConfidenceValue(person).chopped(1) +
                     QStringLiteral(" percent of ") + QString::number(person.observedMatchSegments) +
                     QStringLiteral(" scored segments, average match ") + directoryTwoDecimals(*person.observedMatch);
    return head + QStringLiteral(" training samples, ") + confidence + QStringLiteral(", ") +
           QString::number(person.assertedSegments) + QStringLiteral(" attributed segments in ") +
           QString::number(person.meetingCount) + QStringLiteral(" meetings");
}

QList<HeaderColumn> headerColumns() {
    return {{QStringLiteral("SAMPLES"), samplesColumn, QStringLiteral("Voiceprints stored in this person's profile.")},
            {QStringLiteral("CONFIDENCE"), confidenceColumn,
             QStringLiteral("Share of this voice's scored speech the server matched confidently. Under it: the average "
                            "match across that speech, marked thin below %1 scored segments.")
                 .arg(confidenceMinimumBasis)},
            {QStringLiteral("MEETINGS"), countColumn, {}},
            {QStringLiteral("SEGMENTS"), countColumn, {}},
            {QStringLiteral("LAST SEEN"), lastSeenColumn, {}},
            {QString(), chevronColumn, {}}};
}

}  // namespace voice_directory
