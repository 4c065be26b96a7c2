// Selectable document text built from plain text and character formats (never from HTML or
// markdown handed to Qt), wrapping to its width or kept on its natural width. Links are reported
// through a signal; what opening one does is the host's decision.
#pragma once

#include "design/markdown/kiv_markdown_inline.h"

#include "design/look/kiv_palette.h"

#include <QFont>
#include <QList>
#include <QTextCursor>
#include <QTextLayout>
#include <QWidget>

#include <functional>

class QTextDocument;

class KivMarkdownText : public QWidget {
    Q_OBJECT
public:
    // Where the text's own colour comes from; runs with a colour of their own keep it.
    enum class Tone {
        inherited, // the surrounding foreground (the palette's window text)
        secondary, // the dimmed level of the surrounding foreground (the palette's placeholder text)
        muted,
        accent,
    };

    struct Style {
        QFont font;
        Tone tone = Tone::inherited;
        // Extra space between lines, not after the last one.
        double lineSpacing = 0;
        bool wraps = true;
        bool selectable = true;
        // Centres the text vertically when the widget is taller than the text (table cells).
        bool centredVertically = false;
    };

    KivMarkdownText(KivMarkdownAttributedText text, Style style, QWidget *parent = nullptr);

    // The inline markdown of `source`, styled run by run.
    static KivMarkdownText *fromMarkdown(QStringView source, const Style &style, QWidget *parent = nullptr);
    // `text` exactly as given, in the style alone.
    static KivMarkdownText *verbatim(const QString &text, const Style &style, QWidget *parent = nullptr);

    // Character formats laid over the text (search marks), asked for again with the appearance
    // whenever the palette changes, so their colours follow it. Ranges are positions in the text.
    using Marks = std::function<QList<QTextLayout::FormatRange>(KivAppearance)>;
    void setMarks(Marks marks);

    QString text() const { return text_.text; }
    const Style &style() const { return style_; }
    // The document that draws the text, for reading its formats.
    const QTextDocument *document() const { return document_; }

    QString selectedText() const;
    void selectAll();
    void clearSelection();
    // The target of the link under `point` (widget coordinates), or an empty string.
    QString linkAt(const QPoint &point) const;
    // The first line's baseline, from the widget's top edge.
    double firstBaseline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return style_.wraps; }
    int heightForWidth(int width) const override;

signals:
    void linkActivated(const QString &target);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void buildDocument();
    void applyLayoutWidth() const;
    QSizeF textSizeAt(double textWidth) const;
    QSizeF naturalTextSize() const;
    QPointF textOrigin() const;
    int positionAt(const QPoint &point) const;
    QColor toneColor() const;
    void copySelection(bool toSelectionClipboard = false) const;

    KivMarkdownAttributedText text_;
    Style style_;
    Marks marks_;
    QTextDocument *document_;
    QTextCursor selection_;
    QString pressedLink_;
    bool selecting_ = false;
    // Layout answers reused until the text or its formats change.
    mutable QSizeF naturalSize_;
    mutable int cachedWidth_ = -1;
    mutable int cachedHeight_ = 0;
};
