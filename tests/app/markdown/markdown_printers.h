// Readable GoogleTest output for the markdown values, so that a failing case shows the blocks it got.
#pragma once

#include "design/markdown/kiv_markdown_inline.h"
#include "design/markdown/kiv_markdown_model.h"

#include <ostream>

void PrintTo(const KivMarkdownBlock &block, std::ostream *out);
void PrintTo(const KivMarkdownListItem &item, std::ostream *out);
void PrintTo(const KivMarkdownSpeakerLine &line, std::ostream *out);
void PrintTo(const KivMarkdownInlineRun &run, std::ostream *out);
