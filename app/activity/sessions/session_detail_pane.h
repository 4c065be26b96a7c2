#pragma once
// The open coding session in the Activity window: header, one body block (job facts, loading,
// error with Retry, or the transcript under the ACTIVITY card), the actions row with the copy
// note, the chat composer, and the caution question before a send into a session another app has
// open. It follows the model; the composer keeps its own widget so typing survives redraws.

#include <QWidget>

#include "models/sessions/claude_session.h"

class ControllerModel;
class KivConfirm;
class QVBoxLayout;
class SessionActivityFeedView;
class SessionChatComposer;

// The facts grid of a scheduled job run, with its note.
class ScheduledJobFactsView : public QWidget {
    Q_OBJECT
public:
    explicit ScheduledJobFactsView(const ClaudeSession& row, QWidget* parent = nullptr);
};

class SessionDetailPane : public QWidget {
    Q_OBJECT
public:
    explicit SessionDetailPane(ControllerModel& model, QWidget* parent = nullptr);
    void render();

    SessionChatComposer* composer() const { return composer_; }
    SessionActivityFeedView* activityFeed() const { return activity_; }
    KivConfirm* caution() const { return caution_; }

private:
    QWidget* buildHeader();
    QWidget* buildBody();
    QWidget* buildFooter();
    void replace(QWidget*& slot, QWidget* made, int index);
    QString drawnKey() const;
    void followFeed();

    ControllerModel& model_;
    QVBoxLayout* column_;
    QWidget* header_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* footer_ = nullptr;
    SessionActivityFeedView* activity_;
    SessionChatComposer* composer_;
    KivConfirm* caution_;
};
