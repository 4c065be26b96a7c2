#pragma once
// The naming line of the held-voice card while the server names: the way into the naming history
// (calling out interrupted namings), the last result with its undo, the history's load error, and
// at the trailing end the discard of all loose samples with its inline confirmation. It opens
// nothing itself: it sets the window's sheet flags and undo handle.

#include <QWidget>

#include "activity/speakers/held/held_widgets.h"

QWidget* heldNamingStatusBar(const HeldViewContext& context, QWidget* parent);
