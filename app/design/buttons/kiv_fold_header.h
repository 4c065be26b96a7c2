#pragma once
// The header of a fold, a group the user opens and shuts: a button whose symbol shows whether the
// group is open (a chevron pointing down while it is), read by assistive technology as an
// expandable button, expanded or collapsed, named by what the group holds. Every fold's header is
// one, so that each says its state alike.

#include <QString>

#include "design/buttons/kiv_button_styles.h"

class KivButton;

// A header showing `title` (none for a chevron alone), read as `name` where the title alone would
// not say what the group holds (else by its title).
KivButton* kivFoldHeader(const QString& title, KivButtonStyle style, const QString& name = QString());
// Shows `header`'s group as open or shut: its symbol (`shutSymbol` while shut) and its state for
// assistive technology.
void kivShowFoldOpen(KivButton& header, bool open, const QString& shutSymbol = QStringLiteral("chevron.right"));
