// Reveals a widget from its leading edge to its trailing edge (or wipes it away the same way)
// without touching its size or place in the layout: only what is drawn is masked.
#pragma once

#include <QGraphicsEffect>
#include <QPointer>

class QVariantAnimation;
class QWidget;

class KivWipe : public QGraphicsEffect {
    Q_OBJECT
public:
    // The wipe installed on `view`, installed now if it has none. The view starts hidden.
    static KivWipe *on(QWidget *view);

    // Shows (true) or hides the view. With reduce motion the view is always fully shown and
    // nothing animates; otherwise the change waits `delaySeconds`, then runs the wipe curve.
    void setRevealed(bool revealed, double delaySeconds, bool reduceMotion);

    // The visible fraction of the view's width, 0 to 1.
    double visibleFraction() const { return visible_; }

protected:
    void draw(QPainter *painter) override;

private:
    explicit KivWipe(QWidget *view);
    void setVisibleFraction(double fraction);

    QPointer<QWidget> view_;
    QVariantAnimation *animation_;
    double visible_ = 0;
};

// Applies the wipe to `view`: shown when `reduceMotion` is true or `revealed` is true.
void kivWipeIn(QWidget *view, bool revealed, double delaySeconds = 0, bool reduceMotion = false);
