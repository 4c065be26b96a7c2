// Parsing the document and handing its blocks to the block list.
#include "design/markdown_views/kiv_markdown_view.h"

#include "design/markdown/kiv_markdown_parser.h"
#include "design/markdown_views/kiv_markdown_blocks.h"

#include <QVBoxLayout>

// The block list starts empty and without a parent; the render() at the end fills it.
KivMarkdownView::KivMarkdownView(QString text, bool dropLeadingTitle, double bodySize, QWidget *parent)
    : QWidget(parent), text_(std::move(text)), dropLeadingTitle_(dropLeadingTitle), bodySize_(bodySize),
      blocks_(new KivMarkdownBlocks({}, bodySize))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the list to the layout makes this view its parent, so it is destroyed together with
    // the view.
    layout->addWidget(blocks_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(blocks_, &KivMarkdownBlocks::linkActivated, this, &KivMarkdownView::linkActivated);
    render();
}

// There is no comparison with the old text: setting an equal text parses the document again.
void KivMarkdownView::setText(QString text)
{
    text_ = std::move(text);
    render();
}

void KivMarkdownView::setDropLeadingTitle(bool drop)
{
    dropLeadingTitle_ = drop;
    render();
}

void KivMarkdownView::setBodySize(double bodySize)
{
    bodySize_ = bodySize;
    render();
}

void KivMarkdownView::render()
{
    // Text, title choice and size always go in together, so any one setter refreshes the whole
    // document.
    blocks_->setBlocks(KivMarkdownParser::parse(text_, dropLeadingTitle_), bodySize_);
}
