#pragma once
// What the turn ribbon and the confidence ramp show, as plain values computed from the review:
// the speakers in order of first appearance, the equal time slices of the bar with the speaker
// that covers most of each, every speaker's tint, the hover rules and the ramp's lit segments.
// The views only lay these out and paint them.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "design/look/kiv_palette.h"
#include "models/voices/speaker_review.h"

namespace turn_ribbon {

// One time slice of the bar; the end of one slice is the start of the next.
struct Column {
    int id = 0;
    QString speaker;
    qint64 startMs = 0;
    qint64 endMs = 0;
    friend bool operator==(const Column&, const Column&) = default;
};

// The palette positions of the bar: speakers with an asserted name take them in turn; the rest,
// and the slices no run covers, are drawn in the faint line colour.
enum class Tint { green, amber, inkSoft, greenSoft, amberSoft, line };

inline constexpr double barHeight = 34;
inline constexpr int maximumColumns = 200;

QStringList speakerOrder(const SpeakerReview& review);
// At least 1: the end of the last run, or the meeting's length when it is longer.
qint64 spanMs(const SpeakerReview& review);
// At most 200 slices, one per 2.5 pt; each takes the speaker of the single run that overlaps it
// most, or of the slice before it when no run does. A width that is no finite number counts as 0.
QList<Column> columns(const SpeakerReview& review, double width);
Tint tint(const QString& speaker, const QStringList& order, const SpeakerReview& review);
QColor color(Tint tint, KivAppearance appearance);

// The run a slice's readout describes: the last run starting at or before the slice, else the first.
std::optional<SpeakerTimelineSpan> spanForColumn(const SpeakerReview& review, const Column& column);
// The speaker's first run, for the legend's readout.
std::optional<SpeakerTimelineSpan> firstSpanOf(const SpeakerReview& review, const QString& speaker);
// "4 seg · 12s": never under one second.
QString readoutLength(const SpeakerTimelineSpan& span);
inline const QString hoverHint = QStringLiteral("Hover the bar to see who is speaking");

}  // namespace turn_ribbon

namespace confidence_ramp {

inline constexpr int segmentCount = 10;

// Segments lit for the score: those below ten times it; none when unreliable.
int litSegments(std::optional<double> value, bool unreliable);
QString label(std::optional<double> value, bool unreliable);

}  // namespace confidence_ramp
