// How one inline run of document text is styled: character formats only, applied over the text's
// own font and colour, so that server text is never read as markup of any kind.
#pragma once

#include "design/look/kiv_palette.h"
#include "design/markdown/kiv_markdown_inline.h"

#include <QTextCharFormat>

// Italic for emphasis, bold for strong emphasis, a line through for strikethrough, the monospaced
// face at the code size for code, the accent colour for speaker-like code labels, and links in the
// accent colour, underlined, carrying their target as the format's anchor. Nothing else is set,
// so a run without intents keeps the surrounding font and colour.
QTextCharFormat kivMarkdownRunFormat(const KivMarkdownInlineRun &run, KivAppearance appearance);
