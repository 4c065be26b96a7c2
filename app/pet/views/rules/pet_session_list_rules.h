#pragma once
// What the pet's session list shows: the running, waiting and idle sections with their headers,
// the button that brings dropped sessions back, and when the list scrolls. Pure.

#include <QList>
#include <QString>
#include <optional>

#include "models/sessions/claude_session.h"
#include "pet/views/rules/pet_row_rules.h"

namespace PetSessionListRules {

inline const QString restoreSymbol = QStringLiteral("arrow.uturn.backward");
inline const QString restoreHelp = QStringLiteral("Put dropped sessions back in the list. Nothing was ever stopped.");
// More sessions than this scroll in a box of fixed height.
constexpr int naturalHeightLimit = 3;
constexpr double scrollHeight = 240;  // design length

struct Section {
    QString title;  // "RUNNING", "WAITING ON YOU", "IDLE"
    PetRowTint dot = PetRowTint::secondary;
    // Running and waiting sessions get mission rows in the section's tint; idle ones idle rows.
    bool missionRows = false;
    QList<ClaudeSession> sessions;
};

// The sections that hold sessions, in the order running, waiting (failed ones too), idle; each
// keeps the order of the list it was given.
QList<Section> sections(const QList<ClaudeSession>& sessions);
// "RUNNING 2".
QString headerText(const Section& section);
// "Show 2 dropped"; nothing when no session was dropped.
std::optional<QString> restoreText(qsizetype dropped);
// Only sessions count, not headers, dividers or the restore button.
bool scrolls(qsizetype sessionCount);

}  // namespace PetSessionListRules
