/*
 * Marks a widget through a dynamic property and reads it back; on an unmarked widget the invalid
 * QVariant reads as false.
 */
#include "pet/views/pet_window_outline.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* petKeepsWindowOutlineProperty = "kivKeepsPetWindowOutline";

}  // namespace

void markKeepsPetWindowOutline(QWidget& view) { view.setProperty(petKeepsWindowOutlineProperty, true); }

bool keepsPetWindowOutline(const QWidget& view) { return view.property(petKeepsWindowOutlineProperty).toBool(); }
