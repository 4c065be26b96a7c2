#pragma once
// How many lines a text takes when a label wraps it to a width, and how wide it is unwrapped, for
// views that size themselves to their wrapped text before Qt lays them out. Both measure with Qt's
// own text layout, the one that wraps the text when it is drawn.

#include <QFont>
#include <QString>

// Lines of `text` in `font` wrapped at word boundaries, or anywhere in a word longer than `width`;
// never fewer than one.
int kivWrappedLineCount(const QString& text, const QFont& font, int width);

// The width of the widest line of `text` (lines end at a line separator) in `font`, laid out
// unwrapped, rounded up to whole pixels: at that width `kivWrappedLineCount` gives one line for each.
// Integer font metrics may round a line's advance down below what the layout needs.
int kivNaturalTextWidth(const QString& text, const QFont& font);
