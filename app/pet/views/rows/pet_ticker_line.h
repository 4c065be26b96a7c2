#pragma once
// A one-line text of the pet's rows: shown whole when it fits; otherwise, while it may move, held
// for a moment and then scrolled left in a seamless loop of two copies; cut with an ellipsis when
// it may not move. The pet's views are rebuilt on every poll: a line that takes the place of one
// that just went, with the same text, rolls on where that one was instead of holding again.

#include <QColor>
#include <QWidget>

#include "design/look/kiv_type.h"
#include "models/time/clock.h"
#include "models/time/timer_source.h"
#include "pet/views/rows/pet_ticker.h"

namespace PetTickerLineRules {

// Redraws per second while the line scrolls.
constexpr double framesPerSecond = 30;

double lineHeight(double fontSize);
bool mayMove(bool reduceMotion, bool active);
bool scrolling(const QString& text, double fontSize, double container, PetTicker::Face face, bool reduceMotion,
               bool active);
// How far left the row of two copies is drawn `seconds` after the line last went back to holding:
// still for the start hold, then the text's width plus the gap every loop duration.
double offset(double seconds, const QString& text, double fontSize, PetTicker::Face face);

}  // namespace PetTickerLineRules

struct PetTickerLineStyle {
    double fontSize = 12;
    QColor tint;
    PetTicker::Face face = PetTicker::Face::body;
    KivType::Weight weight = KivType::Weight::semibold;
};

class TickerLine final : public QWidget {
public:
    TickerLine(QString text, PetTickerLineStyle style, bool reduceMotion, bool active, const Clock& clock,
               TimerSource& timers, QWidget* parent = nullptr);
    ~TickerLine() override;

    void setText(const QString& text);
    void setActive(bool active);
    bool isScrolling() const;
    // Points the row is drawn left of its start now.
    double currentOffset() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QFont drawnFont() const;
    // Back to the start: a changed text, scrolling decision or width holds again before it rolls.
    void restart();
    void scheduleFrame();
    // Hands the rolling phase to a line rebuilt in this one's place.
    void leaveRolling();

    QString text_;
    PetTickerLineStyle style_;
    bool reduceMotion_;
    bool active_;
    const Clock& clock_;
    TimerSource& timers_;
    double startedAt_ = 0;
    bool wasScrolling_ = false;
    TimerHandle frame_;
};
