// A strip that shows wide content (a code box's long lines, a wide table) at its natural size
// and scrolls it sideways without scroll bars; up-and-down wheel turns, which it cannot use, pass
// on to the page around it.
#pragma once

#include <QScrollArea>

class KivMarkdownSideScroller : public QScrollArea {
    Q_OBJECT
public:
    // Takes `content` (the scroller becomes its parent); the content sits at the leading edge.
    explicit KivMarkdownSideScroller(QWidget *content, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitContent();
};
