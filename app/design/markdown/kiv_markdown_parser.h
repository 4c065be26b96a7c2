// Turns the program's small, line-oriented markdown dialect into the block model the views draw.
#pragma once

#include "design/markdown/kiv_markdown_model.h"

#include <QList>
#include <QStringView>

namespace KivMarkdownParser {

// The blocks of `text` in document order; never fails, and a blank text yields no blocks. With
// `dropLeadingTitle`, a first non-blank line that begins "# " is left out (the view shows the title itself).
QList<KivMarkdownBlock> parse(QStringView text, bool dropLeadingTitle = false);

// Whether one of the first 400 lines carries a sign of a document (a heading, a piped table row,
// a fence, a details tag or a list marker), so that a meeting's text is worth rendering as one.
bool looksLikeDocument(QStringView text);

} // namespace KivMarkdownParser
