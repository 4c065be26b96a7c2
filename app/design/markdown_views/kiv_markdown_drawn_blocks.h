// The blocks the block view draws itself, beside the lists, tables and details of files of their
// own: headings, code boxes, quotes and hairlines (rules, the line under a second-level heading, a
// details card's divider).
#pragma once

#include "design/markdown/kiv_markdown_model.h"

#include <QWidget>

class KivMarkdownBlocks;
class KivMarkdownText;

// A full-width line 1 point high with `padding` points of space above and below it.
class KivMarkdownHairline : public QWidget {
    Q_OBJECT
public:
    explicit KivMarkdownHairline(int padding = 0, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int padding_;
};

class KivMarkdownHeading : public QWidget {
    Q_OBJECT
public:
    KivMarkdownHeading(int level, const QString &text, QWidget *parent = nullptr);

    KivMarkdownText *text() const { return text_; }
    // The hairline under a second-level heading, or nullptr.
    KivMarkdownHairline *underline() const { return underline_; }

private:
    KivMarkdownText *text_;
    KivMarkdownHairline *underline_ = nullptr;
};

// Fenced code, verbatim, in a rounded box whose long lines scroll sideways.
class KivMarkdownCodeBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 10;
    static constexpr double kCornerRadius = 6;

    explicit KivMarkdownCodeBox(const QString &code, QWidget *parent = nullptr);

    KivMarkdownText *text() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KivMarkdownText *text_;
};

// A gold bar beside the quoted blocks, which are set in the muted colour.
class KivMarkdownQuote : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarWidth = 2;
    static constexpr int kSpacing = 10;

    KivMarkdownQuote(QList<KivMarkdownBlock> blocks, double bodySize, QWidget *parent = nullptr);
    void setBlocks(QList<KivMarkdownBlock> blocks, double bodySize);

    KivMarkdownBlocks *blocks() const { return blocks_; }
    QWidget *bar() const { return bar_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void tintQuotedText();

    QWidget *bar_;
    KivMarkdownBlocks *blocks_;
};
