#pragma once
// Cutting a line of paths in the middle so that what follows the ellipsis is a whole tail of a
// path ("…/.kiv-glasses"), never the inside of a name, which would read as another path.

#include <QFontMetrics>
#include <QString>

// `text` when it fits `width`; else its start, "…", and the longest end of it that begins at a
// "/" or a blank and fits beside them. Falls back on a plain middle cut when not even the last
// folder fits.
QString kivElidedInMiddle(const QString& text, const QFontMetrics& metrics, int width);
