#pragma once
// The Memories section's native pane: the "Memories view" picker over the chosen subview. All
// memories is the memory record list; Recent learning and To review are the learning feed's list,
// Knowledge the knowledge graph's pane.

#include <QWidget>
#include <memory>
#include <optional>

#include "activity/activity_navigation.h"
#include "activity/activity_tab_picker.h"

class ActivityWindowHost;
class ControllerModel;
class QAbstractButton;
class QVBoxLayout;

// Loads the subview, or the one shown when none is given.
void loadMemoriesSubview(ActivityWindowHost& host, std::optional<MemoriesSubview> subview = std::nullopt);

class MemoriesPane : public QWidget {
    Q_OBJECT
public:
    MemoriesPane(ControllerModel& model, ActivityWindowHost& host, QWidget* parent = nullptr);

    QWidget* picker() const { return picker_->widget(); }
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
    QVBoxLayout* column_;
    QWidget* header_;
    std::unique_ptr<ActivityTabPicker<MemoriesSubview>> picker_;
    QWidget* body_ = nullptr;
    MemoriesSubview shown_;
};
