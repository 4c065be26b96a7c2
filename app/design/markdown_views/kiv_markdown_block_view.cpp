// Choosing and updating the view of one block.
#include "design/markdown_views/kiv_markdown_block_view.h"

#include "design/look/kiv_type.h"
#include "design/markdown_views/kiv_markdown_drawn_blocks.h"
#include "design/markdown_views/kiv_markdown_details.h"
#include "design/markdown_views/kiv_markdown_document_text.h"
#include "design/markdown_views/kiv_markdown_list.h"
#include "design/markdown_views/kiv_markdown_speaker_lines.h"
#include "design/markdown_views/kiv_markdown_table.h"

#include <QVBoxLayout>

namespace {

// Shows one markdown block through a single child widget held in a layout without margins. The
// block's kind selects the widget to build. When a new block arrives, it is compared with the
// current one, and the result decides whether the child is left alone, given new content or
// replaced. Both building and updating read the stored block and body size, so these must be set
// first.
constexpr int kRulePadding = 4;

} // namespace

KivMarkdownBlockView::KivMarkdownBlockView(KivMarkdownBlock block, double bodySize, QWidget *parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), block_(std::move(block)), bodySize_(bodySize)
{
    layout_->setContentsMargins(0, 0, 0, 0);
    // The content is created without a parent; adding it to the layout makes this view its owner.
    content_ = buildContent();
    layout_->addWidget(content_);
}

void KivMarkdownBlockView::setBlock(KivMarkdownBlock block, double bodySize)
{
    // Must be worked out before the members are overwritten, since it compares the old block and
    // size with the new ones.
    const KivMarkdownRules::BlockChange change = KivMarkdownRules::blockChange(block_, bodySize_, block, bodySize);
    block_ = std::move(block);
    bodySize_ = bodySize;
    switch (change) {
    case KivMarkdownRules::BlockChange::none:
        return;
    case KivMarkdownRules::BlockChange::updateInPlace:
        updateContentInPlace();
        return;
    case KivMarkdownRules::BlockChange::rebuild: {
        QWidget *replacement = buildContent();
        // replaceWidget() returns the old layout item, which the caller has to delete; the old
        // widget is not deleted with it and goes separately below.
        delete layout_->replaceWidget(content_, replacement);
        delete content_;
        content_ = replacement;
        return;
    }
    }
}

QWidget *KivMarkdownBlockView::buildContent() const
{
    using Block = KivMarkdownBlock;
    // as<Case>() cannot be null in a matching branch, because kind() is the index of the variant's
    // current alternative.
    switch (block_.kind()) {
    case Block::Kind::heading: {
        const auto &heading = *block_.as<Block::Heading>();
        return new KivMarkdownHeading(heading.level, heading.text);
    }
    case Block::Kind::paragraph: {
        KivMarkdownText::Style style;
        style.font = KivType::body(bodySize_);
        style.lineSpacing = kLineSpacing;
        return kivMarkdownDocumentText(block_.as<Block::Paragraph>()->text, style);
    }
    case Block::Kind::list: {
        const auto &list = *block_.as<Block::List>();
        return new KivMarkdownList(list.ordered, list.items, bodySize_);
    }
    case Block::Kind::table: {
        const auto &table = *block_.as<Block::Table>();
        return new KivMarkdownTable(table.header, table.rows, bodySize_);
    }
    case Block::Kind::code:
        return new KivMarkdownCodeBox(block_.as<Block::Code>()->text);
    case Block::Kind::quote:
        return new KivMarkdownQuote(block_.as<Block::Quote>()->blocks, bodySize_);
    case Block::Kind::details: {
        const auto &details = *block_.as<Block::Details>();
        return new KivMarkdownDetails(details.summary, details.blocks, bodySize_);
    }
    case Block::Kind::speakerLines:
        return new KivMarkdownSpeakerLines(block_.as<Block::SpeakerLines>()->lines, bodySize_);
    case Block::Kind::rule:
        return new KivMarkdownHairline(kRulePadding);
    }
    return new QWidget;
}

void KivMarkdownBlockView::updateContentInPlace()
{
    using Block = KivMarkdownBlock;
    // The casts are unchecked: content_ must have been built for the same kind as the new block,
    // so an in-place update is valid only between blocks of one kind. Kinds other than these three
    // are not touched here and would go on showing their old content.
    if (const auto *list = block_.as<Block::List>()) {
        static_cast<KivMarkdownList *>(content_)->setItems(list->ordered, list->items, bodySize_);
    } else if (const auto *quote = block_.as<Block::Quote>()) {
        static_cast<KivMarkdownQuote *>(content_)->setBlocks(quote->blocks, bodySize_);
    } else if (const auto *details = block_.as<Block::Details>()) {
        static_cast<KivMarkdownDetails *>(content_)->setContent(details->summary, details->blocks, bodySize_);
    }
}
