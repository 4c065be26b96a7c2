// The base of the design's own buttons: Return and Enter press a focused one as Space does (as a
// desktop's push buttons do), and each draws the design's focus mark, a gold ring inside its
// outline, while it holds the keyboard.
#pragma once

#include <QAbstractButton>
#include <QColor>

class QKeyEvent;
class QPainter;
class QPainterPath;
class QRectF;

class KivAbstractButton : public QAbstractButton {
    Q_OBJECT
public:
    using QAbstractButton::QAbstractButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Return or keypad Enter without a modifier: the keys that press a focused button as Space does.
bool kivIsPressKey(const QKeyEvent &event);

// The focus mark's width; the ring lies wholly inside the outline it follows.
inline constexpr double kivFocusRingWidth = 2;

// The ring in the design's focus colour (gold), or in `colour` where the control itself is gold.
void kivPaintFocusRing(QPainter &painter, const QRectF &outline, double cornerRadius, const QWidget *widget,
                       QColor colour = QColor());
void kivPaintFocusRing(QPainter &painter, const QPainterPath &ring, const QWidget *widget, QColor colour = QColor());
QColor kivFocusRingColour(const QWidget *widget);
