/*
 * Passes the current row and the reporting row to the hover rules, then stores and announces the
 * answer only if it differs.
 */
#include "pet/views/pet_row_hover.h"

#include "pet/views/pet_row_rules.h"

void PetRowHover::entered(const QString& id) { set(PetRowRules::hoverAfterEnter(hoveredRowID_, id)); }

void PetRowHover::left(const QString& id) { set(PetRowRules::hoverAfterLeave(hoveredRowID_, id)); }

void PetRowHover::set(std::optional<QString> id) {
    if (id == hoveredRowID_) return;
    hoveredRowID_ = std::move(id);
    emit changed();
}
