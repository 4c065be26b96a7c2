#pragma once
// The ACTIVITY card of the open session: the live face (state dot, word, detail, a duration that
// ticks every second while the card is shown, prompt, tools, footer) or one connecting or fallback
// line. Its display clock is its only state.

#include <QDateTime>
#include <QWidget>
#include <optional>

#include "models/time/clock.h"
#include "models/sessions/session_live_feed.h"
#include "models/time/timer_source.h"

class QVBoxLayout;

class SessionActivityFeedView : public QWidget {
    Q_OBJECT
public:
    SessionActivityFeedView(const Clock& clock, TimerSource& timers, QWidget* parent = nullptr);
    void setFeed(const std::optional<SessionLiveFeed>& feed, qint64 queued);
    // The duration shown; empty without a live face.
    QString elapsedText() const { return elapsed_; }
    QDateTime now() const { return now_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void tick();

    const Clock& clock_;
    TimerSource& timers_;
    std::optional<SessionLiveFeed> feed_;
    qint64 queued_ = 0;
    QDateTime now_;
    QString elapsed_;
    TimerHandle ticker_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
};
