// Collapsible details cards: a summary row that folds and unfolds the card's nested blocks.
#pragma once

#include "design/buttons/kiv_abstract_button.h"
#include "design/markdown/kiv_markdown_model.h"

#include <QList>
#include <optional>

class KivMarkdownBlocks;
class KivMarkdownHairline;
class KivMarkdownText;
class QHBoxLayout;
class QVariantAnimation;

// The chevron that turns from pointing right (closed) to pointing down (open).
class KivMarkdownChevron : public QWidget {
    Q_OBJECT
public:
    explicit KivMarkdownChevron(double degrees, QWidget *parent = nullptr);

    double degrees() const { return degrees_; }
    void setDegrees(double degrees);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double degrees_;
};

// The card's summary row, one button over its whole padded width.
class KivMarkdownDetailsSummary : public KivAbstractButton {
    Q_OBJECT
public:
    explicit KivMarkdownDetailsSummary(QWidget *parent = nullptr);

    void setSummary(const QString &title, const std::optional<QString> &trailing, double bodySize);
    QString title() const;
    // The count at the trailing edge, or an empty text when none is shown.
    QString trailing() const;
    KivMarkdownChevron *chevron() const { return chevron_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The focus ring shows only when the keyboard brought focus here, not a window opening.
    bool keyboardFocus_ = false;
    KivMarkdownChevron *chevron_;
    QHBoxLayout *layout_;
    KivMarkdownText *title_ = nullptr;
    KivMarkdownText *trailing_ = nullptr;
};

class KivMarkdownDetails : public QWidget {
    Q_OBJECT
public:
    static constexpr double kCornerRadius = 8;
    static constexpr int kBodyPaddingX = 14;
    static constexpr int kBodyPaddingY = 10;
    static constexpr int kToggleMilliseconds = 150;

    // Every card starts open.
    KivMarkdownDetails(QString summary, QList<KivMarkdownBlock> blocks, double bodySize, QWidget *parent = nullptr);
    // New content at the same place in the document: the open or closed choice is kept.
    void setContent(QString summary, QList<KivMarkdownBlock> blocks, double bodySize);

    bool isExpanded() const { return expanded_; }
    void toggle();
    // "12 lines · 2 speakers" for the card's first top-level transcript, or nothing.
    std::optional<QString> count() const;

    KivMarkdownDetailsSummary *summaryRow() const { return summaryRow_; }
    KivMarkdownBlocks *blocks() const { return blocks_; }
    KivMarkdownHairline *divider() const { return divider_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showSummary();

    QString summary_;
    QList<KivMarkdownBlock> blockList_;
    double bodySize_;
    bool expanded_ = true;
    KivMarkdownDetailsSummary *summaryRow_;
    KivMarkdownHairline *divider_;
    QWidget *body_;
    KivMarkdownBlocks *blocks_;
    QVariantAnimation *chevronTurn_;
};
