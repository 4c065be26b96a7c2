/*
 * Turns a review's timeline into the slices, tints and runs that a speaker bar shows, and a match
 * score into lit segments and a label. Speaker order fixes an index per speaker, the index picks a
 * tint, and the appearance turns the tint into a colour. Slices divide the whole span evenly, and
 * a slice can be traced back to a run for the readout. The functions keep no state between calls,
 * but the slice scan and the lookup from a slice rely on runs listed by start time.
 */
#include "activity/speakers/turn_ribbon_layout.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace turn_ribbon {

QStringList speakerOrder(const SpeakerReview& review) {
    QStringList order;
    QSet<QString> seen;
    for (const SpeakerTimelineSpan& span : review.timeline)
        if (!seen.contains(span.speaker)) {
            seen.insert(span.speaker);
            order.append(span.speaker);
        }
    return order;
}

// The 1 keeps the slice step above zero for a review with neither runs nor a duration.
qint64 spanMs(const SpeakerReview& review) {
    const qint64 lastEnd = review.timeline.isEmpty() ? 0 : review.timeline.last().endMs;
    return std::max({lastEnd, review.durationMs, qint64(1)});
}

QList<Column> columns(const SpeakerReview& review, double width) {
    QList<Column> slices;
    const QList<SpeakerTimelineSpan>& spans = review.timeline;
    if (spans.isEmpty()) return slices;
    const double usable = std::isfinite(width) ? width : 0;
    // A width of 480 gives 192 slices, 600 gives 240 and is capped at 200, and zero or negative
    // widths end up as one slice.
    const double perWidth = std::trunc(usable / 2.5);
    const int count = static_cast<int>(std::max(1.0, std::min<double>(maximumColumns, perWidth)));
    const double step = static_cast<double>(spanMs(review)) / count;
    slices.reserve(count);
    // The scan of each slice starts one run before where the previous one stopped, so building
    // the bar costs the slices plus the runs, not their product.
    qsizetype cursor = 0;
    for (int i = 0; i < count; ++i) {
        // A slice's end is computed exactly like the next one's start, so truncation leaves no
        // gap: with a step of 333.3 the first two are 0 to 333 and 333 to 666.
        const qint64 start = static_cast<qint64>(i * step);
        const qint64 end = static_cast<qint64>((i + 1) * step);
        const QString* best = nullptr;
        qint64 bestOverlap = 0;
        qsizetype j = cursor;
        for (; j < spans.size(); ++j) {
            const SpeakerTimelineSpan& span = spans.at(j);
            if (span.startMs >= end) break;
            // Negative when the run ended before the slice, so such a run is never picked. On a
            // tie the earlier run stays, as only a larger overlap replaces it.
            const qint64 overlap = std::min(span.endMs, end) - std::max(span.startMs, start);
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                best = &span.speaker;
            }
            if (span.endMs > end) break;
        }
        // j can be 0 here, when the first run starts after the slice; the maximum keeps the cursor
        // from becoming -1 or moving back.
        cursor = std::max(cursor, j - 1);
        QString speaker = best ? *best : QString();
        // Silence continues the previous speaker's slice. Slices before the first run have nothing
        // to carry on and keep an empty speaker.
        if (speaker.isEmpty() && !slices.isEmpty()) speaker = slices.last().speaker;
        slices.append(Column{i, std::move(speaker), start, end});
    }
    return slices;
}

// The index counts speakers without an asserted name too, so they use up a palette position
// without showing it. Asserted speakers at positions 0 and 2 get green and inkSoft, and position 5
// starts again at green.
Tint tint(const QString& speaker, const QStringList& order, const SpeakerReview& review) {
    if (!review.assertsName(speaker)) return Tint::line;
    const qsizetype index = order.indexOf(speaker);
    if (index < 0) return Tint::line;
    static constexpr Tint palette[] = {Tint::green, Tint::amber, Tint::inkSoft, Tint::greenSoft, Tint::amberSoft};
    return palette[index % 5];
}

QColor color(Tint tint, KivAppearance appearance) {
    switch (tint) {
    case Tint::green: return KivPalette::green.resolved(appearance);
    case Tint::amber: return KivPalette::amber.resolved(appearance);
    case Tint::inkSoft: return KivPalette::ink.resolved(appearance, 0.55);
    case Tint::greenSoft: return KivPalette::green.resolved(appearance, 0.55);
    case Tint::amberSoft: return KivPalette::amber.resolved(appearance, 0.55);
    case Tint::line: break;
    }
    return KivPalette::line.resolved(appearance);
}

// Searching from the back finds the latest start first. A run that starts inside the slice is
// passed over: for a slice from 333 and runs starting at 0 and 400, the run from 0 is returned.
std::optional<SpeakerTimelineSpan> spanForColumn(const SpeakerReview& review, const Column& column) {
    const QList<SpeakerTimelineSpan>& spans = review.timeline;
    for (auto span = spans.crbegin(); span != spans.crend(); ++span)
        if (span->startMs <= column.startMs) return *span;
    if (spans.isEmpty()) return std::nullopt;
    return spans.first();
}

std::optional<SpeakerTimelineSpan> firstSpanOf(const SpeakerReview& review, const QString& speaker) {
    for (const SpeakerTimelineSpan& span : review.timeline)
        if (span.speaker == speaker) return span;
    return std::nullopt;
}

// Whole seconds, rounded down: 12900 ms reads 12s, and 400 ms is raised to 1s.
QString readoutLength(const SpeakerTimelineSpan& span) {
    return QString::number(span.segments) + QStringLiteral(" seg · ") +
           QString::number(std::max<qint64>(1, span.durationMs() / 1000)) + QLatin1Char('s');
}

}  // namespace turn_ribbon

namespace confidence_ramp {

// A score of 0.42 lights indexes 0 to 4, so five segments: a started tenth counts. A missing score
// lights none, and the loop bound caps scores above 1 at ten.
int litSegments(std::optional<double> value, bool unreliable) {
    if (unreliable) return 0;
    const double score = value.value_or(0);
    int lit = 0;
    for (int i = 0; i < segmentCount; ++i)
        if (i < score * 10) ++lit;
    return lit;
}

// The unreliable flag wins over any value. A score of zero reads 0.00, which keeps it apart from
// the dash of a missing one.
QString label(std::optional<double> value, bool unreliable) {
    if (unreliable) return QStringLiteral("unreliable");
    if (!value) return QStringLiteral("—");
    return QString::asprintf("%.2f", *value);
}

}  // namespace confidence_ramp
