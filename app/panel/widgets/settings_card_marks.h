#pragma once
// Small decisions of the panel's cards that show marks: the doctor rows' state symbols and the
// Activity launcher's chip marks.

#include <QString>
#include <optional>

#include "panel/widgets/panel_tone.h"

// The doctor row's symbol and colour: a green check for "ok", a red cross for "error", an amber
// triangle for any other state (compared exactly).
struct DoctorStateIcon {
    QString symbol;
    PanelTone tone;
};
DoctorStateIcon doctorStateIcon(const QString& state);

// What a launcher chip carries: a number badge, else a dot, else nothing.
struct ActivityChipMark {
    std::optional<QString> badge;           // "7", or "99+" above 99
    std::optional<QString> badgeAccessible;  // "100 need you": the exact count
    bool dot = false;
    bool operator==(const ActivityChipMark&) const = default;
};
ActivityChipMark activityChipMark(std::optional<qint64> number, bool dot);
