#pragma once
// The Memories section's native pane: the "Memories view" picker over the chosen subview. All
// memories is the memory record list; Recent learning, To review and Knowledge are drawn by the
// bodies the window is given (an absent one shows the section's empty state).

#include <QWidget>
#include <functional>

#include "activity/activity_navigation.h"

class ActivityWindowHost;
class ControllerModel;
class QAbstractButton;
class QButtonGroup;
class QVBoxLayout;

// Draws one subview's body for the window.
using MemoriesSubviewBody = std::function<QWidget*(ControllerModel& model, ActivityWindowHost& host)>;
// The subviews other than All memories, and the detail panes they open (learning events and
// graph entities), supplied by the learning and knowledge views.
struct MemoriesSubviewBodies {
    MemoriesSubviewBody recentLearning;
    MemoriesSubviewBody toReview;
    MemoriesSubviewBody knowledge;
    // The pane of a learning or graph detail; null when not its own.
    std::function<QWidget*(ActivityContentKind kind, ControllerModel& model, ActivityWindowHost& host)> detailPane;
};

// Loads the subview, or the one shown when none is given.
void loadMemoriesSubview(ActivityWindowHost& host, std::optional<MemoriesSubview> subview = std::nullopt);

class MemoriesPane : public QWidget {
    Q_OBJECT
public:
    MemoriesPane(ControllerModel& model, ActivityWindowHost& host, MemoriesSubviewBodies bodies,
                 QWidget* parent = nullptr);

    QWidget* picker() const { return picker_; }
    QAbstractButton* segment(MemoriesSubview subview) const;
    QWidget* body() const { return body_; }
    // Makes the subview the chosen one, as a press of its segment does.
    void choose(MemoriesSubview subview);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showBody();

    ControllerModel& model_;
    ActivityWindowHost& host_;
    MemoriesSubviewBodies bodies_;
    QVBoxLayout* column_;
    QWidget* header_;
    QWidget* picker_;
    QButtonGroup* segments_;
    QWidget* body_ = nullptr;
    MemoriesSubview shown_;
};
