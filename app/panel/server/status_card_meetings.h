#pragma once
// The status card's meeting elements: live meeting audio, meeting sync with its lines, early sync,
// HQ prefill, saving to the library and the retained captures with their buttons.

#include <QList>

#include "panel/widgets/status_card_elements.h"

struct StatusCardInputs;

namespace status_card_parts {

// Meeting audio, meeting sync, early sync, HQ prefill, library saving and retained captures.
void appendMeetingElements(const StatusCardInputs& inputs, QList<StatusCardElement>& elements);

}  // namespace status_card_parts
