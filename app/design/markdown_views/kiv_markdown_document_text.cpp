// Document texts wired to the block list's link signal.
#include "design/markdown_views/kiv_markdown_document_text.h"

#include "design/markdown_views/kiv_markdown_blocks.h"

// Builds a text whose links go to routeLink, which looks up the parents only on activation, so the
// text may be created before it is placed in a list.
KivMarkdownText *kivMarkdownDocumentText(QStringView source, const KivMarkdownText::Style &style, QWidget *parent)
{
    KivMarkdownText *text = KivMarkdownText::fromMarkdown(source, style, parent);
    QObject::connect(text, &KivMarkdownText::linkActivated, text,
                     [text](const QString &target) { KivMarkdownBlocks::routeLink(text, target); });
    return text;
}
