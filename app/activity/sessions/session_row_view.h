#pragma once
// One coding session as a clickable card row (provider tile, title, snippet, metadata line,
// match chip, chevron), and one of today's scheduled job runs as a card row. Each emits
// `clicked`; the list decides what a click opens.

#include <QWidget>

#include "activity/sessions/session_row_rules.h"

class KivRowCard;

class SessionRowView : public QWidget {
    Q_OBJECT
public:
    SessionRowView(const ClaudeSession& session, const SessionRowItems& items, QWidget* parent = nullptr);
    const ClaudeSession& session() const { return session_; }
    KivRowCard* card() const { return card_; }

signals:
    void clicked();

private:
    ClaudeSession session_;
    KivRowCard* card_;
};

class JobRunRowView : public QWidget {
    Q_OBJECT
public:
    JobRunRowView(const ScheduledJobRun& run, const JobRunRowItems& items, QWidget* parent = nullptr);
    const ScheduledJobRun& run() const { return run_; }
    KivRowCard* card() const { return card_; }

signals:
    void clicked();

private:
    ScheduledJobRun run_;
    KivRowCard* card_;
};
