// Views that rebuild a block of themselves (a header, a body, a footer) swap it in place.
#pragma once

class QBoxLayout;
class QWidget;

// Puts `made` where `shown` stands in `column`; with nothing shown yet, inserts it at `index`
// (-1: the end) with `stretch`. The old block is hidden at once, and the new one shown and laid out
// at once, and the old one deleted once the events under way (perhaps a click on one of its own
// buttons) are done. The user's place in the old block (scroll, focus, cursor) carries over to the
// new one.
void kivSwapBlock(QBoxLayout* column, QWidget* shown, QWidget* made, int index = -1, int stretch = 0);
