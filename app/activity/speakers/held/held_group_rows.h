#pragma once
// The grouped list of held audio: its lead and help line, then one row per held group (listen
// strip, sample and meeting counts, the suggested voice with its score, the owner caution, the
// playback note, "Add to …" and the naming action row), then one row per loose sample, each under
// a divider. From five rows on the list scrolls.

#include <QWidget>

#include "activity/speakers/held/held_widgets.h"
#include "models/voices/held_voice_models.h"

QWidget* heldGroupsBody(const HeldViewContext& context, QWidget* parent);
QWidget* heldGroupRow(const HeldViewContext& context, const HeldVoiceGroup& group, QWidget* parent);
QWidget* heldLooseRow(const HeldViewContext& context, const HeldSampleRef& sample, QWidget* parent);
