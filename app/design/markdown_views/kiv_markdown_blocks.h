// The vertical list of block views that renders a document and every nested block list in it
// (a quote's contents, a list item's children, a details card's body).
#pragma once

#include "design/markdown/kiv_markdown_model.h"
#include "design/markdown_views/kiv_markdown_view_rules.h"

#include <QList>
#include <QWidget>

class KivMarkdownBlockView;
class QVBoxLayout;

class KivMarkdownBlocks : public QWidget {
    Q_OBJECT
public:
    explicit KivMarkdownBlocks(QList<KivMarkdownBlock> blocks, double bodySize = KivMarkdownRules::kDefaultBodySize,
                               QWidget *parent = nullptr);

    // Shows `blocks`; rows are matched by position, and a row whose block is unchanged keeps its
    // view (and with it any selection and open or closed details card inside).
    void setBlocks(QList<KivMarkdownBlock> blocks, double bodySize);

    const QList<KivMarkdownBlock> &blocks() const { return blocks_; }
    double bodySize() const { return bodySize_; }
    qsizetype count() const { return rows_.size(); }
    KivMarkdownBlockView *row(qsizetype index) const { return rows_.value(index); }

    // Reports a link activated in `source` through the outermost block list that holds it.
    static void routeLink(QWidget *source, const QString &target);

signals:
    void linkActivated(const QString &target);

private:
    QVBoxLayout *layout_;
    QList<KivMarkdownBlock> blocks_;
    double bodySize_;
    QList<KivMarkdownBlockView *> rows_;
};
