/*
 * Turns a flat list of sessions into titled, tinted sections, leaving the grouping to
 * pet_session_order and passing over a group that came back empty, so that the result can be drawn
 * without a check for bare headers.
 */
#include "pet/views/rules/pet_session_list_rules.h"

#include "models/pet/pet_session_order.h"

namespace PetSessionListRules {

QList<Section> sections(const QList<ClaudeSession>& sessions) {
    const pet_session_order::Sections split = pet_session_order::sections(sessions);
    const Section all[] = {
        {QStringLiteral("RUNNING"), PetRowTint::green, true, split.running},
        {QStringLiteral("WAITING ON YOU"), PetRowTint::amber, true, split.waiting},
        {QStringLiteral("IDLE"), PetRowTint::secondary, false, split.idle},
    };
    QList<Section> shown;
    for (const Section& section : all)
        if (!section.sessions.isEmpty()) shown.append(section);
    return shown;
}

QString headerText(const Section& section) {
    return section.title + QLatin1Char(' ') + QString::number(section.sessions.size());
}

std::optional<QString> restoreText(qsizetype dropped) {
    if (dropped <= 0) return std::nullopt;
    return QStringLiteral("Show ") + QString::number(dropped) + QStringLiteral(" dropped");
}

// The limit itself does not scroll yet: 3 sessions give false and 4 give true.
bool scrolls(qsizetype sessionCount) { return sessionCount > naturalHeightLimit; }

}  // namespace PetSessionListRules
