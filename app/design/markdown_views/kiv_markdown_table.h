// Pipe tables of the rendered document: a grid under a shaded header row, or, for two columns
// of bold keys and their values, a key-value layout without a header.
#pragma once

#include "design/markdown_views/kiv_markdown_view_rules.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class KivMarkdownText;
class QGridLayout;

// The table's cells at their natural widths, with the cell shading, cell rules and the rounded outline.
class KivMarkdownTableGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellPaddingX = 12;
    static constexpr int kCellPaddingY = 5;
    static constexpr double kOutlineRadius = 4;

    KivMarkdownTableGrid(const QList<QList<KivMarkdownRules::TableCell>> &cells, double bodySize,
                         QWidget *parent = nullptr);

    int rowCount() const { return int(cells_.size()); }
    int columnCount() const { return cells_.isEmpty() ? 0 : int(cells_.first().size()); }
    const KivMarkdownRules::TableCell &cell(int row, int column) const { return cells_[row][column]; }
    KivMarkdownText *cellText(int row, int column) const;

    // One cell's text view (`cell(_:header:key:)` of the design).
    static KivMarkdownText *cellView(const QString &text, bool header, bool key, double bodySize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QList<KivMarkdownRules::TableCell>> cells_;
    QGridLayout *grid_;
};

class KivMarkdownTable : public QWidget {
    Q_OBJECT
public:
    KivMarkdownTable(QStringList header, QList<QStringList> rows, double bodySize, QWidget *parent = nullptr);

    bool isKeyValue() const { return KivMarkdownRules::tableIsKeyValue(header_, rows_); }
    KivMarkdownTableGrid *grid() const { return grid_; }

private:
    QStringList header_;
    QList<QStringList> rows_;
    KivMarkdownTableGrid *grid_;
};
