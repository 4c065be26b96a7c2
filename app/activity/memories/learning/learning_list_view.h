#pragma once
// The Recent learning and To review views of the Memories section: the section header with its
// Refresh, then the spinner, the empty state or the event rows with "Load more" (recent only) and
// the line of stores that are not instrumented. It loads nothing by itself: the Memories pane
// loads the view when it is picked. A row click selects the event in the window and opens it.

#include <QWidget>

#include "activity/memories/learning/learning_list_rules.h"
#include "models/memories/learning_event.h"

class ActivityWindowHost;
class ControllerModel;
class QVBoxLayout;

class LearningListView : public QWidget {
    Q_OBJECT
public:
    LearningListView(ControllerModel& model, ActivityWindowHost& host, LearningFilter filter, QWidget* parent = nullptr);

    LearningFilter filter() const { return filter_; }
    // Draws again from the model; the follower calls it after each change.
    void render();

private:
    // What the header and body draw: the look, the loading state and each row's shown values.
    QString drawnKey() const;
    QWidget* buildBody();
    QWidget* buildRow(const LearningEvent& event, QWidget* parent);
    void openRow(const LearningEvent& event);

    ControllerModel& model_;
    ActivityWindowHost& host_;
    LearningFilter filter_;
    QVBoxLayout* column_;
    QWidget* header_ = nullptr;
    QWidget* body_ = nullptr;
};
