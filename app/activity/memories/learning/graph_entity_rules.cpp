// The entity pane's decisions.
#include "activity/memories/learning/graph_entity_rules.h"

#include <cmath>
#include <limits>

namespace {
// Turns entity data into the pane's wording and row counts, without widgets or stored state. The
// text functions collect the parts that are present and join them with this separator, so an
// absent part leaves no stray dot. The list rules limit counts to what a list holds, which lets
// callers pass the result straight to first().
const QString graphEntitySeparator = QStringLiteral(" \u00B7 ");
}

QString graphEntitySubtitle(const GraphEntity& entity) {
    QStringList parts;
    if (!entity.type.isEmpty()) parts << entity.type;
    if (entity.degree) parts << QString::number(*entity.degree) + QStringLiteral(" relationships");
    if (entity.createdAt) parts << QStringLiteral("since ") + *entity.createdAt;
    return parts.join(graphEntitySeparator);
}

QStringList graphDescriptionLines(const GraphEntity& entity) {
    QStringList lines = entity.descriptions;
    if (lines.isEmpty() && !entity.description.isEmpty()) lines << entity.description;
    return lines.first(std::min(graphDescriptionCap, lines.size()));
}

QString graphRelationshipsTitle(const GraphEntity& entity) {
    QString title = QStringLiteral("Relationships");
    if (entity.totalRelationships) title += graphEntitySeparator + QString::number(*entity.totalRelationships);
    return title;
}

QString graphWeightText(double weight) {
    // A whole number beyond the 64-bit range has no integer form; it keeps the one-decimal form.
    constexpr double integerBound = 9.2e18;
    // The finite and bound tests keep the cast defined, as a double outside the 64-bit range must
    // not be converted. 3.0 gives "3", 2.25 keeps one decimal.
    if (std::isfinite(weight) && weight == std::trunc(weight) && std::fabs(weight) < integerBound)
        return QString::number(static_cast<qint64>(weight));
    return QString::asprintf("%.1f", weight);
}

QString graphPassageSourceLine(const GraphPassage& passage) {
    QStringList parts;
    if (passage.sourceTitle) parts << *passage.sourceTitle;
    if (passage.sourceDate) parts << *passage.sourceDate;
    if (passage.sourceStatus && *passage.sourceStatus != QLatin1String("resolved")) parts << *passage.sourceStatus;
    return parts.join(graphEntitySeparator);
}

// Exactly `limit` rows hide nothing, so 8 of 8 gives no button, expanded or not.
GraphListCut graphListCut(qsizetype count, qsizetype limit, bool expanded) {
    GraphListCut cut;
    cut.shown = expanded ? count : std::min(count, limit);
    if (count > limit)
        cut.buttonTitle = expanded ? QStringLiteral("Show fewer") : QStringLiteral("Show all ") + QString::number(count);
    return cut;
}
