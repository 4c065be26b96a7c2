// Bulleted, numbered and task lists of the rendered document, each item with its nested blocks
// under its text.
#pragma once

#include "design/markdown/kiv_markdown_model.h"
#include "design/markdown_views/kiv_markdown_view_rules.h"

#include <QList>
#include <QWidget>

class KivMarkdownBlocks;
class KivMarkdownText;
class QVBoxLayout;

// A number ("3.") or bullet drawn in the muted colour; numbers fill a minimum width from its trailing edge.
class KivMarkdownMarkerText : public QWidget {
    Q_OBJECT
public:
    KivMarkdownMarkerText(QString text, QFont font, int minimumWidth, QWidget *parent = nullptr);

    QString text() const { return text_; }
    // The baseline from the top of the drawn text (not counting the widget's top margin).
    double baseline() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    QFont markerFont_;
    int minimumWidth_;
};

// The display-only task box: gold and ticked, or an open outline.
class KivMarkdownTaskBox : public QWidget {
    Q_OBJECT
public:
    explicit KivMarkdownTaskBox(bool ticked, QWidget *parent = nullptr);

    bool isTicked() const { return ticked_; }
    // Its baseline lies this far below its top edge, so the box hangs 2 points below the text's baseline.
    static double baseline();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool ticked_;
};

class KivMarkdownListItemRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMarkerSpacing = 8;
    static constexpr int kContentSpacing = 4;

    KivMarkdownListItemRow(const KivMarkdownRules::ListMarker &marker, const KivMarkdownListItem &item, double bodySize,
                           QWidget *parent = nullptr);
    void setItem(const KivMarkdownRules::ListMarker &marker, const KivMarkdownListItem &item, double bodySize);

    QWidget *marker() const { return marker_; }
    KivMarkdownText *text() const { return text_; }
    // The item's nested blocks, or nullptr when it has none.
    KivMarkdownBlocks *children() const { return children_; }

private:
    void rebuildMarkerAndText();
    void alignBaselines();

    KivMarkdownRules::ListMarker markerLook_;
    KivMarkdownListItem item_;
    double bodySize_;
    QWidget *marker_ = nullptr;
    QWidget *column_;
    QVBoxLayout *columnLayout_;
    KivMarkdownText *text_ = nullptr;
    KivMarkdownBlocks *children_ = nullptr;
};

class KivMarkdownList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItemSpacing = 4;
    static constexpr int kLeadingPadding = 2;

    KivMarkdownList(bool ordered, QList<KivMarkdownListItem> items, double bodySize, QWidget *parent = nullptr);
    // Items are matched by position; an item's nested views are updated in place.
    void setItems(bool ordered, QList<KivMarkdownListItem> items, double bodySize);

    qsizetype count() const { return rows_.size(); }
    KivMarkdownListItemRow *row(qsizetype index) const { return rows_.value(index); }

    // The marker of the item at zero-based `index` of a list, drawn at `bodySize`.
    static QWidget *marker(const KivMarkdownRules::ListMarker &look, double bodySize);

private:
    QVBoxLayout *layout_;
    QList<KivMarkdownListItemRow *> rows_;
};
