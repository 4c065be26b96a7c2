#pragma once
// What one voice's detail pane says: its metric cards, the training provenance and observed
// evidence cards, and each meeting of its history. Without the server's history route every
// cross-meeting figure reads "—" and says why; the training provenance never depends on it.

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/voices/voice_directory_person.h"

namespace voice_detail {

// Milliseconds as "59m" or "1h 30m": whole minutes rounded half away from zero, at least 1 minute
// for any positive time, "0m" for none.
QString formatDuration(qint64 milliseconds);

struct MetricCard {
    QString title;
    QString value;
    QString detail;
    friend bool operator==(const MetricCard&, const MetricCard&) = default;
};
// CONFIDENCE, ATTRIBUTED, MEETINGS and LAST HEARD.
QList<MetricCard> metricCards(const VoiceDirectoryPerson& person, bool history, const QLocale& locale = QLocale());

struct InfoCard {
    QString title;
    QStringList rows;
    std::optional<QString> warning;
    friend bool operator==(const InfoCard&, const InfoCard&) = default;
};
InfoCard provenanceCard(const VoiceDirectoryPerson& person);
InfoCard evidenceCard(const VoiceDirectoryPerson& person, bool history);

// Shown in place of an empty history.
QString emptyHistoryText(std::optional<bool> routeAvailable);

struct HistoryRow {
    QString title;
    QString details;
    QString match;
    QString mark;
    // The amber "needs review" icon, else the section's checked waveform.
    bool needsReview = false;
    friend bool operator==(const HistoryRow&, const HistoryRow&) = default;
};
HistoryRow historyRow(const VoiceDirectoryAppearance& appearance);
inline const QString historyRowHint = QStringLiteral("Open this meeting's speaker review");

}  // namespace voice_detail
