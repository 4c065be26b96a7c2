// The sideways strip of code boxes and tables.
#include "design/markdown_views/kiv_markdown_side_scroller.h"

#include <QEvent>
#include <QScrollBar>

KivMarkdownSideScroller::KivMarkdownSideScroller(QWidget *content, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWidget(content);
    // The box around the strip draws the background; the strip and its content stay see-through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The content's own layout asks on the content, a plain widget's new size hint on its parent.
    content->installEventFilter(this);
    viewport()->installEventFilter(this);
    fitContent();
}

QSize KivMarkdownSideScroller::sizeHint() const
{
    return widget() ? widget()->sizeHint() : QSize();
}

QSize KivMarkdownSideScroller::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void KivMarkdownSideScroller::fitContent()
{
    if (QWidget *content = widget()) {
        content->resize(content->sizeHint());
    }
    updateGeometry();
}

bool KivMarkdownSideScroller::eventFilter(QObject *watched, QEvent *event)
{
    const bool watchedContent = watched == widget() || watched == viewport();
    if (watchedContent && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::PaletteChange)) {
        fitContent();
    }
    return QScrollArea::eventFilter(watched, event);
}
