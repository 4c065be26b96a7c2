// The view of one parsed markdown block: headings, paragraphs, code, quotes and rules drawn here,
// lists, tables, details cards and transcripts handed to their own views.
#pragma once

#include "design/markdown/kiv_markdown_model.h"
#include "design/markdown_views/kiv_markdown_view_rules.h"

#include <QWidget>

class QVBoxLayout;

class KivMarkdownBlockView : public QWidget {
    Q_OBJECT
public:
    // Running text keeps this much extra space between its lines.
    static constexpr double kLineSpacing = 2.5;

    explicit KivMarkdownBlockView(KivMarkdownBlock block, double bodySize = KivMarkdownRules::kDefaultBodySize,
                                  QWidget *parent = nullptr);

    // Shows `block` in place of the current one: unchanged, updated in place (lists, quotes and
    // details cards, which keep their nested views' state), or rebuilt.
    void setBlock(KivMarkdownBlock block, double bodySize);

    const KivMarkdownBlock &block() const { return block_; }
    double bodySize() const { return bodySize_; }
    // The one view drawn for the block.
    QWidget *content() const { return content_; }

private:
    QWidget *buildContent() const;
    void updateContentInPlace();

    QVBoxLayout *layout_;
    KivMarkdownBlock block_;
    double bodySize_;
    QWidget *content_ = nullptr;
};
