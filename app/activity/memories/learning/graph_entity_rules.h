#pragma once
// What the entity pane writes about one knowledge-graph entity: its subtitle, the section titles,
// the weight of a relationship, a passage's source line, and how many rows each shortened list
// shows with the wording of its expand button.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/memories/graph_entity.h"

inline constexpr qsizetype graphRelInlineRowLimit = 8;
inline constexpr qsizetype graphMentionInlineRowLimit = 5;
inline constexpr int graphDescriptionLineLimit = 4;
inline constexpr qsizetype graphDescriptionCap = 6;
inline constexpr qsizetype graphNeighborChipCap = 24;

// Type, "n relationships" and "since" the creation stamp, the absent ones left out.
QString graphEntitySubtitle(const GraphEntity& entity);
// The descriptions, else the one description; at most six, none when both are empty.
QStringList graphDescriptionLines(const GraphEntity& entity);
// "Relationships", with " · " and the server's total when it sent one.
QString graphRelationshipsTitle(const GraphEntity& entity);
// A whole number without a point, anything else to one decimal.
QString graphWeightText(double weight);
// Title, date and a status other than "resolved", the absent ones left out.
QString graphPassageSourceLine(const GraphPassage& passage);

// A list shortened to `limit` rows until expanded; the button shows only when it hides rows.
struct GraphListCut {
    qsizetype shown = 0;
    std::optional<QString> buttonTitle;
};
GraphListCut graphListCut(qsizetype count, qsizetype limit, bool expanded);
