// The home cards' headline rules and the shared number texts.
#include "activity/activity_figures.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "models/status/server_state_words.h"

namespace {

const QString emDash = QStringLiteral("—");

ActivityHomeMetric countOrRefresh(qint64 count, const QString& unit, const QLocale& locale) {
    if (count <= 0) return {emDash, QStringLiteral("REFRESH")};
    return {activityFormatted(count, locale), unit};
}

// A card of what the server answers: its count, else what the card says with nothing to count.
ActivityHomeMetric countOr(qint64 count, const QString& unit, const ActivityHomeMetric& otherwise,
                           const QLocale& locale) {
    if (count > 0) return {activityFormatted(count, locale), unit};
    return otherwise;
}

}  // namespace

ActivityHomeMetric activityHomeMetric(ActivitySection section, const ActivityHomeFacts& facts, const QLocale& locale) {
    const ServerStatus& status = facts.status;
    // A server the status knows is not running is what a card of its answers says, as the bar
    // says it, whatever it counted before (its section shows none of those rows now either);
    // what this computer holds itself (the sessions it lists) keeps its count.
    if (sectionShowsServerAnswers(section))
        if (const std::optional<server_state_words::SectionWords> server = server_state_words::sectionWords(status))
            return {emDash, server->caption};
    switch (section) {
    case ActivitySection::messages:
        return countOr(facts.recentMessages, QStringLiteral("RECENT"), {emDash, QStringLiteral("REFRESH")}, locale);
    case ActivitySection::speakers:
        // What the section itself says: the enrolled voices, else the meetings still to name,
        // else the meetings saved; a dash only when it knows none of them.
        if (facts.voiceDirectory > 0) return {activityFormatted(facts.voiceDirectory, locale), QStringLiteral("ENROLLED")};
        if (facts.meetingsNeedingNames > 0)
            return {activityFormatted(facts.meetingsNeedingNames, locale), QStringLiteral("TO NAME")};
        return countOr(facts.speakerMeetings, QStringLiteral("MEETINGS"), {emDash, QStringLiteral("REFRESH")}, locale);
    case ActivitySection::meetings:
        if (facts.libraryMeetings > 0)
            return {activityFormatted(facts.libraryMeetings, locale), facts.libraryMonthTitle.toUpper()};
        if (status.meetingLibraryCount <= 0) return {emDash, QStringLiteral("BY DAY")};
        return {activityFormatted(status.meetingLibraryCount, locale), QStringLiteral("STORED")};
    case ActivitySection::memories:
        if (status.learningToReview && *status.learningToReview > 0)
            return {activityFormatted(*status.learningToReview, locale), QStringLiteral("TO REVIEW")};
        if (status.memoryAvailable.value_or(false))
            return {activityFormatted(status.memoryCount, locale), QStringLiteral("STORED")};
        return {emDash, QStringLiteral("SETUP NEEDED")};
    case ActivitySection::threads:
        if (status.threadsAvailable.value_or(false))
            return {activityFormatted(status.threadCount, locale), QStringLiteral("TRACKED")};
        return {emDash, QStringLiteral("SETUP NEEDED")};
    case ActivitySection::sessions: return countOrRefresh(facts.claudeSessions, QStringLiteral("LISTED"), locale);
    case ActivitySection::tasks:
        return countOr(facts.tasks, QStringLiteral("OPEN"), {emDash, QStringLiteral("REFRESH")}, locale);
    }
    return {emDash, QString()};
}

QString activityFormatted(qint64 value, const QLocale& locale) {
    const QString text = locale.toString(value);
    return text.isEmpty() ? QString::number(value) : text;
}

QString activityPercent(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return emDash;
    const double scaled = std::round(*value * 100);  // halves away from zero
    // 2^63 is exactly representable; anything at or beyond it does not fit a signed 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(scaled) || scaled >= limit || scaled < -limit) return emDash;
    return QString::number(static_cast<qint64>(scaled)) + QLatin1Char('%');
}

QString activitySourceSummary(const QMap<QString, qint64>& sources) {
    QList<std::pair<QString, qint64>> positive;
    for (auto entry = sources.cbegin(); entry != sources.cend(); ++entry)
        if (entry.value() > 0) positive.append({entry.key(), entry.value()});
    std::stable_sort(positive.begin(), positive.end(), [](const auto& left, const auto& right) {
        if (left.second != right.second) return left.second > right.second;
        return left.first.toUcs4() < right.first.toUcs4();  // code-point order, not UTF-16 units
    });
    QStringList parts;
    for (qsizetype index = 0; index < positive.size() && index < 2; ++index)
        parts << QStringLiteral("%1 %2").arg(positive[index].first).arg(positive[index].second);
    return parts.join(QStringLiteral(" · "));
}

std::optional<double> activityConfidenceShare(qint64 observedMatchSegments, const QMap<QString, qint64>& reliabilityCounts) {
    if (observedMatchSegments < 1) return std::nullopt;
    const qint64 confident = reliabilityCounts.value(QStringLiteral("confident"), 0);
    return std::min(1.0, static_cast<double>(confident) / static_cast<double>(observedMatchSegments));
}

QString activityConfidenceValue(qint64 observedMatchSegments, const QMap<QString, qint64>& reliabilityCounts) {
    return activityPercent(activityConfidenceShare(observedMatchSegments, reliabilityCounts));
}
