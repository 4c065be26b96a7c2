// Document text: building the text document from runs, laying it out, drawing it and selecting in it.
#include "design/markdown_views/kiv_markdown_text.h"

#include "design/look/kiv_palette.h"
#include "design/markdown_views/kiv_markdown_text_format.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A wrapping text never asks for more than this width, so one long paragraph does not widen
// the window it is placed in; it wraps to whatever width it is given.
constexpr double kPreferredWrapWidth = 560;
// ...nor lets itself be squeezed narrower than this.
constexpr double kMinimumWrapWidth = 40;

// Rounds up so that no fraction of a pixel is cut off, yet forgives floating-point noise:
// 20.0000001 stays 20, while 20.1 becomes 21.
int ceilToInt(double value)
{
    return int(std::ceil(value - 1e-6));
}

} // namespace

// text_ and style_ are the source, and document_ is derived from them by buildDocument(), which
// refills the same object whenever marks or palette change. Size hints, painting and hit tests all
// work on that one document, so its layout width has to match the widget whenever a point is
// looked up or the text is drawn.
KivMarkdownText::KivMarkdownText(KivMarkdownAttributedText text, Style style, QWidget *parent)
    : QWidget(parent), text_(std::move(text)), style_(std::move(style)), document_(new QTextDocument(this))
{
    document_->setUndoRedoEnabled(false);
    // Fonts are measured for this widget's resolution, so the sizes reported to layouts agree with
    // what is painted.
    document_->documentLayout()->setPaintDevice(this);
    if (style_.selectable) {
        setFocusPolicy(Qt::ClickFocus);
        setCursor(Qt::IBeamCursor);
        setMouseTracking(true);
    } else {
        // Mouse events go to the widget behind, so links in such a text cannot be clicked either.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSizePolicy policy(style_.wraps ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(style_.wraps);
    setSizePolicy(policy);
    buildDocument();
}

// The document is rebuilt from the runs, so new marks replace the earlier ones instead of piling
// up on them. An empty function removes them all.
void KivMarkdownText::setMarks(Marks marks)
{
    marks_ = std::move(marks);
    buildDocument();
}

KivMarkdownText *KivMarkdownText::fromMarkdown(QStringView source, const Style &style, QWidget *parent)
{
    return new KivMarkdownText(KivMarkdownInline::attributed(source), style, parent);
}

KivMarkdownText *KivMarkdownText::verbatim(const QString &text, const Style &style, QWidget *parent)
{
    KivMarkdownAttributedText plain{text, {}};
    // buildDocument() inserts only what the runs cover, so the whole text needs one run: "Ext"
    // gets a run with 0 and 3. An empty text needs none.
    if (!text.isEmpty()) {
        plain.runs.append(KivMarkdownInlineRun{0, text.size(), {}, QString(), false});
    }
    return new KivMarkdownText(std::move(plain), style, parent);
}

void KivMarkdownText::buildDocument()
{
    // Clearing the document would lose the selection, so both ends are kept as plain numbers.
    // Keeping anchor and position apart preserves the direction, which a later Shift-click extends
    // from. On the first build there is no cursor yet, hence -1.
    const int anchor = selection_.isNull() ? -1 : selection_.anchor();
    const int position = selection_.isNull() ? -1 : selection_.position();

    document_->clear();
    document_->setDocumentMargin(0);
    document_->setDefaultFont(style_.font);
    QTextOption option;
    option.setWrapMode(style_.wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTabStopDistance(QFontMetricsF(style_.font).horizontalAdvance(QLatin1Char(' ')) * 4);
    document_->setDefaultTextOption(option);

    QTextCursor cursor(document_);
    QTextBlockFormat block;
    if (style_.lineSpacing > 0) {
        block.setLineHeight(style_.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    }
    // Set before any text goes in, because the blocks that line breaks create take over the format
    // of the block they split.
    cursor.setBlockFormat(block);
    const KivAppearance appearance = kivAppearanceOf(this);
    for (const KivMarkdownInlineRun &run : text_.runs) {
        // Inserted as text: a line break in the run becomes a new line, nothing else is interpreted.
        cursor.insertText(text_.textOf(run).toString(), kivMarkdownRunFormat(run, appearance));
    }
    if (marks_) {
        // characterCount() includes the closing paragraph separator. For "abc" it is 4, so end is
        // 3: a mark at 1 of length 2 fits, one at 2 of length 2 is skipped.
        const int end = document_->characterCount() - 1;
        for (const QTextLayout::FormatRange &mark : marks_(appearance)) {
            // A range outside the text (a stale or foreign one) marks nothing.
            if (mark.start < 0 || mark.length <= 0 || mark.start + mark.length > end) {
                continue;
            }
            QTextCursor marked(document_);
            marked.setPosition(mark.start);
            marked.setPosition(mark.start + mark.length, QTextCursor::KeepAnchor);
            // Merging changes only the properties the mark sets, so a marked link stays underlined
            // and keeps its target.
            marked.mergeCharFormat(mark.format);
        }
    }

    selection_ = QTextCursor(document_);
    if (anchor >= 0) {
        const int end = document_->characterCount() - 1;
        selection_.setPosition(std::min(anchor, end));
        selection_.setPosition(std::min(position, end), QTextCursor::KeepAnchor);
    }
    // Bold or monospaced formats change the measurements, so both caches are dropped before the
    // layout around the widget is told to ask again.
    naturalSize_ = QSizeF();
    cachedWidth_ = -1;
    applyLayoutWidth();
    updateGeometry();
    update();
}

void KivMarkdownText::applyLayoutWidth() const
{
    // A width of -1 means no wrapping limit. The comparison below avoids a fresh layout when the
    // width is already right.
    const double width = style_.wraps ? std::max(0, contentsRect().width()) : -1;
    if (document_->textWidth() != width) {
        document_->setTextWidth(width);
    }
}

// Measures by setting another width on the document that is also painted, so the shown width is
// put back before returning. size() must be read in between, as it reflects the width set at that
// moment.
QSizeF KivMarkdownText::textSizeAt(double textWidth) const
{
    const double shown = document_->textWidth();
    document_->setTextWidth(textWidth);
    QSizeF size = document_->size();
    document_->setTextWidth(shown);
    // The layout adds the extra line spacing under the last line too; it belongs between lines.
    if (style_.lineSpacing > 0) {
        size.setHeight(size.height() - style_.lineSpacing);
    }
    return size;
}

QSizeF KivMarkdownText::naturalTextSize() const
{
    // An invalid size marks the cache as empty; buildDocument() resets it to that.
    if (!naturalSize_.isValid()) {
        naturalSize_ = textSizeAt(-1);
    }
    return naturalSize_;
}

QSize KivMarkdownText::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QSizeF natural = naturalTextSize();
    if (!style_.wraps) {
        return QSize(ceilToInt(natural.width()), ceilToInt(natural.height())).grownBy(margins);
    }
    // With side margins of 12 each, text 900 wide asks for 560 + 24 = 584, and text 300 wide asks
    // for 324. The height is then the one needed at that width.
    const int width = ceilToInt(std::min(natural.width(), kPreferredWrapWidth)) + margins.left() + margins.right();
    return QSize(width, heightForWidth(width));
}

QSize KivMarkdownText::minimumSizeHint() const
{
    if (!style_.wraps) {
        return sizeHint();
    }
    // Layouts add up minimum heights without asking for the width: one line's height keeps a
    // window of wrapped paragraphs from demanding the height they would take at the narrowest width.
    const QMargins margins = contentsMargins();
    const QSizeF natural = naturalTextSize();
    return QSize(ceilToInt(std::min(natural.width(), kMinimumWrapWidth)), ceilToInt(natural.height())).grownBy(margins);
}

int KivMarkdownText::heightForWidth(int width) const
{
    if (!style_.wraps) {
        return sizeHint().height();
    }
    // Remembers one answer, keyed by the full widget width. Margins are not part of the key, so a
    // change of margins has to reset cachedWidth_, as changeEvent() does.
    if (width != cachedWidth_) {
        const QMargins margins = contentsMargins();
        const double textWidth = std::max(0, width - margins.left() - margins.right());
        cachedHeight_ = ceilToInt(textSizeAt(textWidth).height()) + margins.top() + margins.bottom();
        cachedWidth_ = width;
    }
    return cachedHeight_;
}

double KivMarkdownText::firstBaseline() const
{
    applyLayoutWidth();
    document_->size(); // lays the document out
    const QTextBlock first = document_->firstBlock();
    const QTextLayout *layout = first.layout();
    const double top = textOrigin().y();
    // Without a laid-out line, the style font's ascent stands in for the line's.
    if (!layout || layout->lineCount() == 0) {
        return top + QFontMetricsF(style_.font).ascent();
    }
    const QTextLine line = layout->lineAt(0);
    // Adds up nested offsets: the text in the widget, the block in the document, the line in the
    // block, then the line's ascent.
    return top + layout->position().y() + line.y() + line.ascent();
}

// Painting, hit tests and firstBaseline() all start from this point; if one used another origin,
// clicks would miss the text they aim at. When centred, text 24 high in an area 40 high starts 8
// down, and text taller than the area starts at its top.
QPointF KivMarkdownText::textOrigin() const
{
    const QRect area = contentsRect();
    double top = area.top();
    if (style_.centredVertically) {
        const double textHeight = style_.wraps ? textSizeAt(area.width()).height() : naturalTextSize().height();
        top += std::max(0.0, (area.height() - textHeight) / 2);
    }
    return QPointF(area.left(), top);
}

QColor KivMarkdownText::toneColor() const
{
    switch (style_.tone) {
    case Tone::inherited:
        return palette().color(QPalette::WindowText);
    case Tone::secondary:
        return palette().color(QPalette::PlaceholderText);
    case Tone::muted:
        return KivPalette::muted.resolved(this);
    case Tone::accent:
        return KivPalette::accent.resolved(this);
    }
    return palette().color(QPalette::WindowText);
}

void KivMarkdownText::paintEvent(QPaintEvent *event)
{
    applyLayoutWidth();
    QPainter painter(this);
    const QPointF origin = textOrigin();
    painter.translate(origin);

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document layout draws characters without a foreground of their own in the palette's Text
    // colour, so the tone goes there and coloured runs are untouched.
    context.palette.setColor(QPalette::Text, toneColor());
    // The painter is already moved to the text's origin, so the exposed rectangle must be moved
    // back by the same amount to be in document coordinates.
    context.clip = QRectF(event->rect()).translated(-origin);
    if (selection_.hasSelection()) {
        QAbstractTextDocumentLayout::Selection selected;
        selected.cursor = selection_;
        selected.format.setBackground(palette().brush(QPalette::Highlight));
        selected.format.setForeground(palette().brush(QPalette::HighlightedText));
        context.selections.append(selected);
    }
    document_->documentLayout()->draw(&painter, context);
}

void KivMarkdownText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayoutWidth();
}

void KivMarkdownText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // Run colours (links, accent labels) follow the appearance the palette now shows.
        buildDocument();
    } else if (event->type() == QEvent::ContentsRectChange) {
        // New margins give the same widget width a different text width, so the cached height no
        // longer holds. The natural size is measured without margins and stays valid.
        cachedWidth_ = -1;
        applyLayoutWidth();
        updateGeometry();
    }
}

int KivMarkdownText::positionAt(const QPoint &point) const
{
    applyLayoutWidth();
    // A fuzzy hit gives the nearest position for points beside the text, so a drag can leave the
    // lines. A result of -1 becomes 0.
    const int position = document_->documentLayout()->hitTest(QPointF(point) - textOrigin(), Qt::FuzzyHit);
    return std::max(0, position);
}

QString KivMarkdownText::linkAt(const QPoint &point) const
{
    applyLayoutWidth();
    return document_->documentLayout()->anchorAt(QPointF(point) - textOrigin());
}

QString KivMarkdownText::selectedText() const
{
    // Qt returns line breaks in a selection as Unicode separators, which other programs would not
    // read as new lines.
    QString text = selection_.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void KivMarkdownText::selectAll()
{
    selection_.select(QTextCursor::Document);
    update();
}

void KivMarkdownText::clearSelection()
{
    if (selection_.hasSelection()) {
        selection_.clearSelection();
        update();
    }
}

// With true it fills the separate selection clipboard, on platforms that have one, and leaves the
// ordinary clipboard alone.
void KivMarkdownText::copySelection(bool toSelectionClipboard) const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!selection_.hasSelection() || !clipboard) {
        return;
    }
    if (!toSelectionClipboard) {
        clipboard->setText(selectedText());
    } else if (clipboard->supportsSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

void KivMarkdownText::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // The link is only remembered here. mouseMoveEvent() forgets it once a drag selects something,
    // and mouseReleaseEvent() reports it if the pointer is still on the same target.
    pressedLink_ = linkAt(point);
    const int position = positionAt(point);
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        // Shift keeps the anchor and extends the selection; a plain press moves both ends and so
        // drops the old one.
        selection_.setPosition(position, QTextCursor::KeepAnchor);
    } else {
        selection_.setPosition(position);
    }
    selecting_ = true;
    update();
}

void KivMarkdownText::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (selecting_ && event->buttons().testFlag(Qt::LeftButton)) {
        selection_.setPosition(positionAt(point), QTextCursor::KeepAnchor);
        if (selection_.hasSelection()) {
            pressedLink_.clear();
        }
        update();
        return;
    }
    // Reached without a drag in progress, thanks to the mouse tracking the constructor turns on.
    setCursor(linkAt(point).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void KivMarkdownText::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    selecting_ = false;
    // Emptied before the signal goes out, so no path leaves an old link behind for the next click.
    const QString link = std::exchange(pressedLink_, QString());
    if (selection_.hasSelection()) {
        copySelection(true);
    } else if (!link.isEmpty() && linkAt(event->position().toPoint()) == link) {
        emit linkActivated(link);
    }
}

void KivMarkdownText::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // A double click selects a word and must not open a link on the release that follows.
    // selecting_ stays false, so moving on with the button held does not extend the word.
    pressedLink_.clear();
    selection_.setPosition(positionAt(event->position().toPoint()));
    selection_.select(QTextCursor::WordUnderCursor);
    copySelection(true);
    update();
}

void KivMarkdownText::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void KivMarkdownText::contextMenuEvent(QContextMenuEvent *event)
{
    if (!style_.selectable) {
        // An ignored event travels on to the parent, which can then offer its own menu.
        event->ignore();
        return;
    }
    QMenu menu(this);
    QAction *copy = menu.addAction(tr("Copy"), this, [this] { copySelection(); });
    copy->setEnabled(selection_.hasSelection());
    const QString link = linkAt(event->pos());
    if (!link.isEmpty()) {
        menu.addAction(tr("Copy Link"), this, [link] {
            if (QClipboard *clipboard = QGuiApplication::clipboard()) {
                clipboard->setText(link);
            }
        });
    }
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, [this] { selectAll(); });
    menu.exec(event->globalPos());
}

void KivMarkdownText::focusOutEvent(QFocusEvent *event)
{
    // One selection at a time across the document, as in one text view; a context menu keeps it.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        // Switching to another window keeps the selection as well; moving focus to another widget
        // in the same window drops it.
        clearSelection();
    }
    QWidget::focusOutEvent(event);
}
