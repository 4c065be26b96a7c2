#pragma once
// When the pet's finished list scrolls: more than three entries sit in a box of fixed height.
// Each entry's row is PetRowRules::completionRow.

#include <QtGlobal>

namespace PetFinishedListRules {

constexpr int naturalHeightLimit = 3;
constexpr double scrollHeight = 160;  // design length

inline bool scrolls(qsizetype entryCount) { return entryCount > naturalHeightLimit; }

}  // namespace PetFinishedListRules
