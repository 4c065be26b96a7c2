// The pet window's outline taker.
#include "pet/panel/pet_outline_taker.h"

#include <QPaintEvent>

#include "pet/panel/pet_panel.h"

// Forwards its repaints to the panel, its parent and so its owner; mouse presses pass through to
// the views beneath.
PetOutlineTaker::PetOutlineTaker(PetPanel& panel) : QWidget(&panel), panel_(panel) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

// The rectangle bounds the whole repainted region, in points; the panel keeps this layer at its
// own rect(), so their coordinates agree.
void PetOutlineTaker::paintEvent(QPaintEvent* event) { panel_.repaintDrawn(event->rect()); }
