#pragma once
// The numbers the Activity window writes: the home cards' headlines, grouped integers,
// percentages, the sources of a voice's evidence and a voice's share of confident matches.

#include <QLocale>
#include <QMap>
#include <QString>
#include <optional>

#include "models/status/activity_section.h"
#include "models/status/server_status.h"

// The model's counts the home cards read; a feature that is not registered leaves its lists at 0.
struct ActivityHomeFacts {
    qint64 recentMessages = 0;
    qint64 voiceDirectory = 0;
    // The Speakers section's saved meetings and those whose voices still need names.
    qint64 speakerMeetings = 0;
    qint64 meetingsNeedingNames = 0;
    qint64 libraryMeetings = 0;
    // The library's current month as its title ("March 2025"), for the Meetings card's unit.
    QString libraryMonthTitle;
    qint64 claudeSessions = 0;
    qint64 tasks = 0;
    ServerStatus status;
};

struct ActivityHomeMetric {
    QString count;
    QString unit;
    bool operator==(const ActivityHomeMetric&) const = default;
};

ActivityHomeMetric activityHomeMetric(ActivitySection section, const ActivityHomeFacts& facts,
                                      const QLocale& locale = QLocale());
// The integer with the locale's grouping; the plain digits should the locale give no text.
QString activityFormatted(qint64 value, const QLocale& locale = QLocale());
// Whole percent rounded half away from zero, "—" when absent. A value that is not finite or whose
// percentage leaves 64 bits also reads "—", rather than reaching an undefined conversion.
QString activityPercent(std::optional<double> value);
// The two largest positive sources, "name count" joined by " · "; ties by name.
QString activitySourceSummary(const QMap<QString, qint64>& sources);
// The confident share of a voice's observed matches, at most 1; absent without any observed match.
std::optional<double> activityConfidenceShare(qint64 observedMatchSegments, const QMap<QString, qint64>& reliabilityCounts);
QString activityConfidenceValue(qint64 observedMatchSegments, const QMap<QString, qint64>& reliabilityCounts);
