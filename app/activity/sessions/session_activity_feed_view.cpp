// The ACTIVITY card.
#include "activity/sessions/session_activity_feed_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "activity/sessions/session_detail_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "design/layout/kiv_block_swap.h"
#include "design/look/kiv_type.h"

namespace {

using W = KivType::Weight;

// Draws the activity card by turning the feed, the queued count and the current time into a face
// through sessionActivityFace, then building fresh widgets for it below a fixed title. A changed
// feed and each timer tick both end in render(), which swaps the old content block for the new
// one. The ticker is armed when the card is shown and cancelled when it is hidden, so a hidden
// card does no timed work. Colours are given as functions of the widget, to be resolved against
// it.
SessionsTextColor activityTone(SessionActivityColor color) {
    return [color](const QWidget* widget) { return sessionActivityColor(color).resolved(widget); };
}

class SessionActivityDot : public QWidget {
public:
    SessionActivityDot(SessionActivityColor color, QWidget* parent) : QWidget(parent), color_(color) { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(sessionActivityColor(color_).resolved(this));
        painter.drawEllipse(QRectF(0, 0, 8, 8));
    }

private:
    SessionActivityColor color_;
};

}  // namespace

// The title stays in the column for good; the first render() adds the content block below it, so
// the card is filled before any feed arrives.
SessionActivityFeedView::SessionActivityFeedView(const Clock& clock, TimerSource& timers, QWidget* parent)
    : QWidget(parent), clock_(clock), timers_(timers), now_(clock.now()) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(14, 14, 14, 14);
    column_->setSpacing(8);
    auto* title = new SessionsText(QStringLiteral("ACTIVITY"), KivType::mono(9.5, W::semibold), sessionsSecondaryColor(), this);
    title->setLetterSpacing(1.2);
    column_->addWidget(title);
    render();
}

void SessionActivityFeedView::setFeed(const std::optional<SessionLiveFeed>& feed, qint64 queued) {
    // An equal feed and count change nothing on screen, so the widgets are kept. A real change is
    // drawn against now_, the time of the last tick, which this method does not move.
    if (feed == feed_ && queued == queued_ && content_) return;
    feed_ = feed;
    queued_ = queued;
    render();
}

void SessionActivityFeedView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Any earlier timer is cancelled first, so a repeated show event cannot leave two chains of
    // ticks running.
    ticker_.cancel();
    ticker_ = timers_.schedule(1, this, [this] { tick(); });
}

void SessionActivityFeedView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ticker_.cancel();
}

void SessionActivityFeedView::tick() {
    now_ = clock_.now();
    render();
    // Each tick arms the next one, and the handle is stored so that hideEvent() can break the
    // chain.
    ticker_ = timers_.schedule(1, this, [this] { tick(); });
}

void SessionActivityFeedView::render() {
    const SessionActivityFace face = sessionActivityFace(feed_, queued_, now_);
    elapsed_ = face.elapsed;
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Every face but the live one is a single wrapped line; the state row, prompt, tools and
    // footer are for the live face.
    if (face.kind != SessionActivityFace::Kind::live) {
        auto* line = new SessionsText(face.line, KivType::body(11.5), sessionsSecondaryColor(), content);
        line->setWraps();
        column->addWidget(line);
    } else {
        auto* state = new QHBoxLayout;
        state->setSpacing(8);
        state->addWidget(new SessionActivityDot(face.dot, content), 0, Qt::AlignVCenter);
        state->addWidget(new SessionsText(face.stateWord, KivType::body(13, W::semibold), sessionsPrimaryColor(), content));
        if (!face.stateDetail.isEmpty()) {
            auto* detail = new SessionsText(face.stateDetail, KivType::body(12.5), sessionsSecondaryColor(), content);
            detail->setWraps(2);
            state->addWidget(detail, 1);
        } else {
            // Without a detail nothing else in the row would take the spare width, so this stretch
            // keeps the duration at the right edge.
            state->addStretch(1);
        }
        state->addSpacing(8);
        QFont mono = KivType::mono(11);
        // The hint makes Qt look for a typewriter-style font if the family is missing, which keeps
        // the digits equally wide as the duration changes.
        mono.setStyleHint(QFont::TypeWriter);
        state->addWidget(new SessionsText(face.elapsed, mono, activityTone(SessionActivityColor::muted), content));
        column->addLayout(state);
        if (!face.prompt.isEmpty()) {
            auto* prompt = new SessionsText(face.prompt, KivType::body(12.5), sessionsPrimaryColor(), content);
            prompt->setWraps(3);
            prompt->setSelectable();
            column->addWidget(prompt);
        }
        if (!face.tools.isEmpty()) {
            auto* tools = new QVBoxLayout;
            tools->setSpacing(3);
            for (const QString& tool : face.tools) {
                auto* line = new SessionsText(tool, KivType::mono(10.5), sessionsSecondaryColor(), content);
                // Cutting in the middle keeps both the start and the end of a long tool line
                // readable.
                line->setCut(SessionsText::Cut::middle);
                tools->addWidget(line);
            }
            column->addLayout(tools);
        }
        auto* footer = new QHBoxLayout;
        footer->setSpacing(10);
        for (const SessionActivityLabel& label : face.footer)
            footer->addWidget(new SessionsText(label.text, KivType::mono(9.5), activityTone(label.color), content));
        footer->addStretch(1);
        column->addLayout(footer);
    }
    // content_ must still name the old block during the swap and is moved on only afterwards. On
    // the first call, from the constructor, it is null.
    kivSwapBlock(column_, content_, content);
    content_ = content;
}

void SessionActivityFeedView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    painter.setBrush(KivPalette::raised.resolved(this));
    // The half-pixel inset centres the 1-pixel outline on whole pixels: at a width of 200 the
    // right edge lies at 199.5 and the stroke covers 199 to 200, inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
