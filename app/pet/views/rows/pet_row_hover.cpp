/*
 * Holds the hovered row's ID; row events and the end of the pet's reveal all write it through one
 * setter.
 */
#include "pet/views/rows/pet_row_hover.h"

#include "controller/pet/pet_state.h"
#include "pet/views/rules/pet_row_rules.h"

PetRowHover::PetRowHover(PetState* pet, QObject* parent) : QObject(parent) {
    if (!pet) return;
    panelHover_ = pet->petHoverRevealed.follow([this](bool revealed) {
        if (!revealed) set(std::nullopt);
    });
}

void PetRowHover::entered(const QString& id) { set(PetRowRules::hoverAfterEnter(hoveredRowID_, id)); }

void PetRowHover::left(const QString& id) { set(PetRowRules::hoverAfterLeave(hoveredRowID_, id)); }

void PetRowHover::set(std::optional<QString> id) {
    // Signals real changes only, and stores the ID first, since rows read it back while handling
    // the signal.
    if (id == hoveredRowID_) return;
    hoveredRowID_ = std::move(id);
    emit changed();
}
