// The running text of a rendered document: inline markdown in a style, its links reported
// through the document's block list.
#pragma once

#include "design/markdown_views/kiv_markdown_text.h"

KivMarkdownText *kivMarkdownDocumentText(QStringView source, const KivMarkdownText::Style &style,
                                         QWidget *parent = nullptr);
