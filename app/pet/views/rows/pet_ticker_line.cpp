/*
 * Draws one line of text that either stands still, elided when too long, or rolls left as two
 * copies a gap apart. Changes of text, activity, scrolling decision or visibility lead to
 * restart(), which settles whether the line scrolls, picks its start time and begins the frames. A
 * frame only asks for a repaint, since the position is worked out from the clock while painting. A
 * scrolling line that is hidden or destroyed leaves its start time in a list shared by all lines,
 * where restart() of a matching line can claim it.
 */
#include "pet/views/rows/pet_ticker_line.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace PetTickerLineRules {

double lineHeight(double fontSize) { return 1.7 * fontSize; }

bool mayMove(bool reduceMotion, bool active) { return !reduceMotion && active; }

bool scrolling(const QString& text, double fontSize, double container, PetTicker::Face face, bool reduceMotion,
               bool active) {
    return mayMove(reduceMotion, active) && PetTicker::scrolls(text, fontSize, container, face);
}

double offset(double seconds, const QString& text, double fontSize, PetTicker::Face face) {
    // Written as a negated comparison so that a NaN time, like a negative one, also counts as
    // still holding.
    if (!(seconds > PetTicker::startHold)) return 0;
    const double cycle = PetTicker::width(text, fontSize, face) + PetTicker::gap;
    const double duration = PetTicker::loopDuration(text, fontSize, face);
    // The remainder keeps the result below one cycle. With a cycle of 120 points and a loop of 4
    // seconds, 5 seconds past the hold leaves a remainder of 1 and gives 30 points.
    return cycle * std::fmod(seconds - PetTicker::startHold, duration) / duration;
}

}  // namespace PetTickerLineRules

namespace {

// A scrolling line that went away, and when; a rebuilt line picks its phase up within a second.
struct TickerLineDeparted {
    QString text;
    double fontSize;
    PetTicker::Face face;
    double startedAt;
    double goneAt;
};
constexpr double tickerLineHandOverSeconds = 1.0;

std::vector<TickerLineDeparted>& tickerLineDeparted() {
    static std::vector<TickerLineDeparted> departed;
    return departed;
}

std::optional<double> tickerLineTakeOver(const QString& text, double fontSize, PetTicker::Face face, double now) {
    std::vector<TickerLineDeparted>& departed = tickerLineDeparted();
    // Stale entries are dropped only here, when some scrolling line restarts. An entry later than
    // now is dropped too, since its age would be negative and pass the limit.
    std::erase_if(departed, [now](const TickerLineDeparted& line) {
        return line.goneAt > now || now - line.goneAt > tickerLineHandOverSeconds;
    });
    // Weight and tint are not compared, so a line that changed only those still continues the
    // roll. Among equal entries the one that left first is taken.
    const auto found = std::find_if(departed.begin(), departed.end(), [&](const TickerLineDeparted& line) {
        return line.text == text && line.fontSize == fontSize && line.face == face;
    });
    if (found == departed.end()) return std::nullopt;
    const double startedAt = found->startedAt;
    // Each entry serves one line, so two rebuilt lines with the same text need two departed ones
    // to both continue.
    departed.erase(found);
    return startedAt;
}

}  // namespace

TickerLine::TickerLine(QString text, PetTickerLineStyle style, bool reduceMotion, bool active, const Clock& clock,
                       TimerSource& timers, QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      style_(std::move(style)),
      reduceMotion_(reduceMotion),
      active_(active),
      clock_(clock),
      timers_(timers) {
    // Rounded up so that the line height is not cut: a font size of 12 gives 20.4 and a widget 21
    // high.
    setFixedHeight(int(std::ceil(PetTickerLineRules::lineHeight(style_.fontSize))));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QFont TickerLine::drawnFont() const {
    return style_.face == PetTicker::Face::mono ? KivType::mono(style_.fontSize, style_.weight)
                                                : KivType::body(style_.fontSize, style_.weight);
}

QSize TickerLine::sizeHint() const {
    return {int(std::ceil(PetTicker::width(text_, style_.fontSize, style_.face))), height()};
}

bool TickerLine::isScrolling() const {
    return PetTickerLineRules::scrolling(text_, style_.fontSize, width(), style_.face, reduceMotion_, active_);
}

double TickerLine::currentOffset() const {
    if (!isScrolling()) return 0;
    return PetTickerLineRules::offset(clock_.uptime() - startedAt_, text_, style_.fontSize, style_.face);
}

// A line hidden beforehand has already handed over and cleared wasScrolling_, so it adds no second
// entry. The clock is read here, so it must outlive the widget.
TickerLine::~TickerLine() { leaveRolling(); }

void TickerLine::leaveRolling() {
    if (!wasScrolling_) return;
    tickerLineDeparted().push_back({text_, style_.fontSize, style_.face, startedAt_, clock_.uptime()});
}

void TickerLine::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // The size hint is the text's width, so the layout has to ask for it again.
    updateGeometry();
    restart();
}

void TickerLine::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    restart();
}

void TickerLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only a change of the scrolling decision restarts; a wider line that still scrolls keeps rolling.
    if (isScrolling() != wasScrolling_) restart();
}

void TickerLine::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first layout may have started the roll just before the line came on screen.
    if (!wasScrolling_ || !isScrolling()) return restart();
    if (!frame_.isPending()) scheduleFrame();
}

void TickerLine::hideEvent(QHideEvent* event) {
    frame_.cancel();
    leaveRolling();
    // Cleared after leaveRolling(), which reads it. The next show then goes through restart(),
    // where the line can reclaim its own entry if it was away for no more than a second.
    wasScrolling_ = false;
    QWidget::hideEvent(event);
}

void TickerLine::restart() {
    frame_.cancel();
    const double now = clock_.uptime();
    wasScrolling_ = isScrolling();
    const std::optional<double> continued =
        wasScrolling_ ? tickerLineTakeOver(text_, style_.fontSize, style_.face, now) : std::nullopt;
    // A continued line keeps the old start, so the time since counts on: started at 100 and
    // rebuilt at 110.2, it is drawn 10.2 seconds into its run, past a hold it has already served.
    startedAt_ = continued.value_or(now);
    update();
    // A line not yet on screen gets its start time but no frames; showEvent() schedules them.
    if (wasScrolling_ && isVisible()) scheduleFrame();
}

void TickerLine::scheduleFrame() {
    // Each callback schedules the next one, and cancelling frame_ ends the chain. A late frame
    // does not slow the roll, because the offset comes from the clock and not from a count of
    // frames.
    frame_ = timers_.schedule(1.0 / PetTickerLineRules::framesPerSecond, this, [this] {
        update();
        scheduleFrame();
    });
}

void TickerLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setFont(drawnFont());
    painter.setPen(style_.tint);
    const QFontMetricsF metrics(drawnFont());
    // Centres the font's height in the widget, then goes down to the baseline: height 21, font
    // height 15 and ascent 12 give 3 + 12 = 15.
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    if (!isScrolling()) {
        painter.drawText(QPointF(0, baseline), metrics.elidedText(text_, Qt::ElideRight, width()));
        return;
    }
    const double cycle = PetTicker::width(text_, style_.fontSize, style_.face) + PetTicker::gap;
    const double left = -currentOffset();
    painter.drawText(QPointF(left, baseline), text_);
    // As the first copy nears a full cycle to the left, this one nears 0, exactly where the first
    // is drawn when the offset wraps, so the jump back is not seen.
    painter.drawText(QPointF(left + cycle, baseline), text_);
}
