#pragma once
// The control panel's way into the Activity window: a header row that opens the window as it is,
// and one chip per section that opens it at that section, each chip carrying the section's number
// of items that need the user or a dot for something new. Below the chips, the marks' legend and a
// warning when they could not be loaded. It reads the model and keeps nothing; how the window is
// opened is the caller's, given as the openActivity callback.

#include <QAbstractButton>
#include <functional>
#include <optional>
#include <utility>

#include "models/status/activity_section.h"
#include "panel/widgets/panel_card.h"
#include "panel/widgets/settings_card_marks.h"

class ControllerModel;
class QWidget;

using OpenActivity = std::function<void(std::optional<ActivitySection>)>;

// One section's chip: symbol, title and mark on a capsule of the section's tint.
class ActivityChip : public KivAbstractButton {
    Q_OBJECT
public:
    ActivityChip(ActivitySection section, ActivityChipMark mark, QWidget* parent = nullptr);

    ActivitySection section() const { return section_; }
    const ActivityChipMark& mark() const { return mark_; }
    // The chip shows `mark` (and its name says it) in place.
    void setMark(ActivityChipMark mark);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double badgeWidth() const;

    ActivitySection section_;
    ActivityChipMark mark_;
};

class ActivityLauncher : public KivCard {
    Q_OBJECT
public:
    static constexpr int spacing = 11;

    ActivityLauncher(ControllerModel& model, OpenActivity openActivity, QWidget* parent = nullptr);

    QAbstractButton* headerButton() const { return header_; }
    QList<ActivityChip*> chips() const;

private:
    // What the block under the header shows: each section's chip and its mark, the marks' legend,
    // and the warning.
    struct BlockFacts {
        QList<std::pair<ActivitySection, ActivityChipMark>> chips;
        QString legend;
        std::optional<QString> warning;
        bool operator==(const BlockFacts&) const = default;
    };

    BlockFacts blockFacts() const;
    void refresh(const BlockFacts& facts);
    QWidget* chipBlock(const BlockFacts& facts);
    // The legend and the warning under the chips.
    QWidget* notesBlock(const BlockFacts& facts);
    // "Marks unavailable: " and why, in the bar's words while the status knows the server is not
    // installed or stopped; nothing while the marks loaded.
    std::optional<QString> marksWarning() const;

    ControllerModel& model_;
    OpenActivity openActivity_;
    QAbstractButton* header_;
    QWidget* block_ = nullptr;
    QWidget* notes_ = nullptr;
    BlockFacts shown_;
};
