#pragma once
// Makes a widget of the ledger breathe while it stands for running work: its opacity eases from 1
// to 0.62 and back every 2.8 seconds; switched off it returns to full opacity at once. The widget
// paints itself at opacity() (QPainter::setOpacity): a graphics effect would draw it into a pixmap
// of its own first on each of the twenty breaths a second.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace LedgerBreathingRules {

constexpr double dimOpacity = 0.62;
// One way, dim or bright; a whole breath takes twice as long.
constexpr double halfBreathSeconds = 1.4;
// A slow swing of opacity needs no more redraws than this; the pet idles in the background.
constexpr int framesPerSecond = 20;

// The opacity `seconds` into breathing (ease in and out each way); 1 when not active.
double opacity(bool active, double seconds);

}  // namespace LedgerBreathingRules

class LedgerBreathing final : public QObject {
    Q_OBJECT
public:
    // Breathes `target`, which it asks to repaint on each breath, while active; the object is its child.
    LedgerBreathing(QWidget* target, bool active);

    void setActive(bool active);
    bool isActive() const { return active_; }
    double opacity() const { return opacity_; }

private:
    void sync();
    void show(double opacity);

    QWidget* target_;
    QTimer frames_;
    QElapsedTimer since_;
    double opacity_ = 1;
    bool active_;
};
