#pragma once
// How many lines a text takes when a label wraps it to a width, for views that size themselves to
// their wrapped text before Qt lays them out.

#include <QFont>
#include <QString>

// Lines of `text` in `font` wrapped at word boundaries, or anywhere in a word longer than `width`;
// never fewer than one.
int kivWrappedLineCount(const QString& text, const QFont& font, int width);
