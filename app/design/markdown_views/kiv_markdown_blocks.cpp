// Keeping the block list's rows in step with its blocks.
#include "design/markdown_views/kiv_markdown_blocks.h"

#include "design/markdown_views/kiv_markdown_block_view.h"

#include <QVBoxLayout>

// Keeps a vertical stack of row views in step with a block list and passes link clicks up through
// nested lists. The constructor goes through setBlocks like every later update, so rows are made,
// refilled and removed in one place. Row i shows block i once setBlocks returns.
KivMarkdownBlocks::KivMarkdownBlocks(QList<KivMarkdownBlock> blocks, double bodySize, QWidget *parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), bodySize_(bodySize)
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(KivMarkdownRules::kBlockGap);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setBlocks(std::move(blocks), bodySize);
}

void KivMarkdownBlocks::setBlocks(QList<KivMarkdownBlock> blocks, double bodySize)
{
    for (qsizetype index = 0; index < blocks.size(); ++index) {
        if (index < rows_.size()) {
            rows_[index]->setBlock(blocks[index], bodySize);
        } else {
            auto *row = new KivMarkdownBlockView(blocks[index], bodySize, this);
            layout_->addWidget(row);
            rows_.append(row);
        }
    }
    // Surplus rows go from the end: with 5 rows and 3 blocks, rows 4 and 3 are deleted.
    while (rows_.size() > blocks.size()) {
        KivMarkdownBlockView *row = rows_.takeLast();
        layout_->removeWidget(row);
        delete row;
    }
    // Moved only now, because the loops above still read the list.
    blocks_ = std::move(blocks);
    bodySize_ = bodySize;
}

// The climb doesn't stop at the first list found; the last match wins, so nested lists stay
// silent. A source outside any list is ignored.
void KivMarkdownBlocks::routeLink(QWidget *source, const QString &target)
{
    KivMarkdownBlocks *outermost = nullptr;
    for (QWidget *widget = source; widget; widget = widget->parentWidget()) {
        if (auto *blocks = qobject_cast<KivMarkdownBlocks *>(widget)) {
            outermost = blocks;
        }
    }
    if (outermost) {
        emit outermost->linkActivated(target);
    }
}
